// The bodies of the script function library, one per global function, and
// the steps they share. FunctionLibrary.cpp lists them in registration
// order with their names and argument kinds; their bodies live in
// Library<Theme>.cpp.
//
// A body gets its arguments converted (LibraryCall.h) and sets its result on
// the call. A raw body is SpiderMonkey's alone: it reads the arguments of
// kind kValue itself, sets the script's result and returns false to stop the
// script, else true.
#pragma once

#include <cstdint>
#include <string>

#include <jsapi.h>

#include "engine/EngineInterface.h"
#include "script/LibraryCall.h"
#include "script/ScriptContext.h"
#include "script/ScriptValues.h"

namespace talvon {
class MapEngine;
struct MapPerson;
}  // namespace talvon

namespace talvon::library {

struct RawCall {
  JSContext* cx;
  const JS::CallArgs& args;
  Call& call;
};

// The last step of a raw body: continue unless the calling script has
// recorded an error (perhaps while the body ran, by a script the engine
// called back).
inline bool ContinueUnlessError(const ScriptContext& script) { return !script.HasError(); }

// The last step of a raw body with no result.
inline bool Finish(const JS::CallArgs& args, const ScriptContext& script) {
  args.rval().setUndefined();
  return ContinueUnlessError(script);
}

// Throws a TypeError of the realm's own constructor, whatever the script
// has put in its global TypeError; returns false.
bool ThrowTypeError(JSContext* cx, const std::string& message);

// LibraryEngine.cpp: the game, its map and party, through the call's engine.
void ScriptExit(Call& call);
void ScriptExitMessage(Call& call);
void ScriptChangeMusic(Call& call);
void ScriptPlaySound(Call& call);
void ScriptMapEngine(Call& call);
void ScriptChangeMap(Call& call);
void ScriptGetTile(Call& call);
void ScriptSetTile(Call& call);
void ScriptSetColorMask(Call& call);
void ScriptAddFrameHook(Call& call);
void ScriptRemoveFrameHook(Call& call);
void ScriptClearParty(Call& call);
void ScriptAddPartyCharacter(Call& call);
void ScriptSetDoodadFrame(Call& call);
void ScriptSetDoodadObstructive(Call& call);
void ScriptPlayAnimation(Call& call);
// Beyond the 48: the party's place and the render hooks.
void ScriptGetPartyX(Call& call);
void ScriptGetPartyY(Call& call);
void ScriptGetPartyLayer(Call& call);
void ScriptGetPartyDirection(Call& call);
void ScriptSetPartyPosition(Call& call);
void ScriptAddRenderHook(Call& call);
void ScriptRemoveRenderHook(Call& call);

// LibraryPersons.cpp: the current map's persons.
void ScriptCreatePerson(Call& call);
void ScriptDestroyPerson(Call& call);
void ScriptDoesPersonExist(Call& call);
void ScriptGetPersonList(Call& call);
void ScriptGetPersonX(Call& call);
void ScriptGetPersonY(Call& call);
void ScriptGetPersonLayer(Call& call);
void ScriptGetPersonDirection(Call& call);
void ScriptGetPersonFrame(Call& call);
void ScriptSetPersonX(Call& call);
void ScriptSetPersonY(Call& call);
void ScriptSetPersonLayer(Call& call);
void ScriptSetPersonDirection(Call& call);
void ScriptSetPersonFrame(Call& call);
void ScriptSetPersonObstructive(Call& call);
void ScriptSetPersonPassThrough(Call& call);
void ScriptGetPersonAt(Call& call);
void ScriptIsPersonTouching(Call& call);
void ScriptGetPersonDistance(Call& call);

// LibraryMovement.cpp: command queues, person functions, following.
void ScriptSetPersonSpeed(Call& call);
void ScriptGetPersonSpeed(Call& call);
bool ScriptQueuePersonCommand(RawCall& raw);
void ScriptClearPersonCommands(Call& call);
void ScriptIsCommandQueueEmpty(Call& call);
bool ScriptSetPersonScript(RawCall& raw);
void ScriptSetPersonFollow(Call& call);
void ScriptSetTalkKey(Call& call);

// LibraryMap.cpp: the current map, its camera, the party's keys.
void ScriptGetCurrentMap(Call& call);
void ScriptGetLayerCount(Call& call);
void ScriptGetLayerWidth(Call& call);
void ScriptGetLayerHeight(Call& call);
void ScriptGetTileWidth(Call& call);
void ScriptGetTileHeight(Call& call);
void ScriptGetMapWidth(Call& call);
void ScriptGetMapHeight(Call& call);
void ScriptGetCameraX(Call& call);
void ScriptGetCameraY(Call& call);
void ScriptMapToScreenX(Call& call);
void ScriptMapToScreenY(Call& call);
void ScriptScreenToMapX(Call& call);
void ScriptScreenToMapY(Call& call);
void ScriptAttachCamera(Call& call);
void ScriptSetCameraPosition(Call& call);
void ScriptSetPartyInputLocked(Call& call);
void ScriptIsPartyInputLocked(Call& call);

// What the map functions share, for the call's game. Its map engine; null
// for an engine without one.
MapEngine* GameMapEngine(const Call& call);
// The same while a map is loaded; else null.
MapEngine* CurrentMapEngine(const Call& call);
// Ends the game with "Error: FUNCTION() with WHAT VALUE, which WHY", the
// function the call's.
void EndWith(const Call& call, const char* what, const std::string& value, const char* why);
// The current map's person of the name; null, the game ending with
// "Error: FUNCTION() with person 'NAME', which the map does not have", if
// there is none.
MapPerson* PersonNamed(const Call& call, const std::string& name);
// Whether the name is a person's, or empty with the party having members;
// if not the game ends with a message saying so.
bool IsPartyOrPerson(const Call& call, const std::string& name);

// LibraryInput.cpp: the clock, waiting, keyboard and mouse.
void ScriptGetTime(Call& call);
void ScriptDelay(Call& call);
void ScriptAnyKeyPressed(Call& call);
void ScriptKeyPressed(Call& call);
void ScriptGetMouseX(Call& call);
void ScriptGetMouseY(Call& call);
void ScriptMouseButtonPressed(Call& call);
void ScriptClearKeyQueue(Call& call);
void ScriptKeysLeft(Call& call);
void ScriptGetKey(Call& call);

// LibraryScreen.cpp: presenting and pacing frames, the screen as a whole.
void ScriptFlipScreen(Call& call);
void ScriptSetClippingRectangle(Call& call);
void ScriptApplyColorMask(Call& call);
void ScriptSetFrameRate(Call& call);
void ScriptGetFrameRate(Call& call);
void ScriptGetScreenWidth(Call& call);
void ScriptGetScreenHeight(Call& call);
void ScriptClearScreen(Call& call);
void ScriptFadeIn(Call& call);
void ScriptFadeOut(Call& call);

// LibraryDrawing.cpp: shapes and spritesets' frames on the screen.
void ScriptPoint(Call& call);
void ScriptLine(Call& call);
void ScriptRectangle(Call& call);
void ScriptOutlinedRectangle(Call& call);
void ScriptDrawSpritesetFrame(Call& call);

// LibraryText.cpp: the current font and window style.
void ScriptSetFont(Call& call);
void ScriptSetTextColor(Call& call);
void ScriptDrawText(Call& call);
void ScriptDrawTextBox(Call& call);
void ScriptSetWindowStyle(Call& call);
void ScriptDrawWindow(Call& call);
void ScriptStringWidth(Call& call);

// LibraryObjects.cpp: the functions that hand scripts objects.
void ScriptLoadImage(Call& call);
void ScriptGrabImage(Call& call);
void ScriptCreateSurface(Call& call);
void ScriptOpenFile(Call& call);
void ScriptMenu(Call& call);

// Beyond the 48. LibraryScripts.cpp: including script files, reading data.
bool ScriptRequireScript(RawCall& raw);
bool ScriptEvaluateScript(RawCall& raw);
bool ScriptReadTextFile(RawCall& raw);

// LibraryTimers.cpp: timers, microtasks and animation frames (clearTimeout
// and clearInterval are one function).
bool ScriptSetTimeout(RawCall& raw);
bool ScriptSetInterval(RawCall& raw);
void ScriptClearTimer(Call& call);
bool ScriptQueueMicrotask(RawCall& raw);
bool ScriptRequestAnimationFrame(RawCall& raw);
void ScriptCancelAnimationFrame(Call& call);

// LibraryWeb.cpp: the small APIs of the web that libraries expect (atob,
// btoa, structuredClone, performance, TextEncoder, TextDecoder, self).
bool ScriptAtob(RawCall& raw);
bool ScriptBtoa(RawCall& raw);
bool ScriptStructuredClone(RawCall& raw);
bool DefineWebObjects(JSContext* cx, JS::HandleObject global);

// LibraryConsole.cpp: the console object on the global.
bool DefineConsole(JSContext* cx, JS::HandleObject global);

}  // namespace talvon::library
