// The natives of the script function library, one per global function, and
// the steps they share. FunctionLibrary.cpp puts them in registration order;
// their bodies live in Library<Theme>.cpp.
//
// Every native follows one flow: the argument check (its declared arity is
// its checked minimum), the conversions left to right, all of them before it
// acts, then the action, then *stop* (false) if the calling script has
// recorded an error, else *continue* (true). A function with no result sets
// the result to undefined. Exit and ExitMessage always stop;
// PlayAnimation always continues.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include <jsapi.h>

#include "engine/EngineInterface.h"
#include "script/ScriptContext.h"
#include "script/ScriptValues.h"

namespace talvon {
class MapEngine;
struct MapPerson;
}  // namespace talvon

namespace talvon::library {

// The last step of every native: continue unless the calling script has
// recorded an error (perhaps while the native ran, by a script the engine
// called back).
inline bool ContinueUnlessError(const ScriptContext& script) { return !script.HasError(); }

// The last step of a function with no result.
inline bool Finish(const JS::CallArgs& args, const ScriptContext& script) {
  args.rval().setUndefined();
  return ContinueUnlessError(script);
}

// Throws a TypeError of the realm's own constructor, whatever the script
// has put in its global TypeError; returns false.
bool ThrowTypeError(JSContext* cx, const std::string& message);

// Converts args[0 .. count - 1] as int, left to right.
bool IntArguments(JSContext* cx, const JS::CallArgs& args, int32_t* out, unsigned count);

// The argument check and the conversion of a function of one text argument.
bool TextArgument(JSContext* cx, const JS::CallArgs& args, const char* name, std::string& text);

template <unsigned kCount>
using Ints = int32_t[kCount];

// A function of kCount int arguments and no result: the check, the
// conversions, then act(script, ints).
template <unsigned kCount, typename Act>
bool ActOnInts(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, Act act) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, name, kCount)) return false;
  Ints<kCount> ints;
  if (!IntArguments(cx, args, ints, kCount)) return false;
  act(script, ints);
  return Finish(args, script);
}

// A function of one text argument that passes it to an engine operation.
bool ForwardText(JSContext* cx, unsigned argc, JS::Value* vp, const char* name,
                 void (EngineInterface::*operation)(const std::string&));

// A function of no arguments and no result that performs the operation.
bool Forward(JSContext* cx, unsigned argc, JS::Value* vp, void (*operation)());

// A function of no arguments whose result is the query's: a script boolean
// or a script integer.
template <typename Result>
bool AnswerQuery(JSContext* cx, unsigned argc, JS::Value* vp, Result (*query)()) {
  static_assert(std::is_same_v<Result, bool> || std::is_same_v<Result, int32_t>);
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  const Result result = query();
  if constexpr (std::is_same_v<Result, bool>) {
    args.rval().setBoolean(result);
  } else {
    args.rval().set(Int31Value(result));
  }
  return ContinueUnlessError(script);
}

// LibraryEngine.cpp: the game, its map and party, through CurrentEngine.
bool ScriptExit(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptExitMessage(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptChangeMusic(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptPlaySound(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptMapEngine(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptChangeMap(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetTile(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetTile(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetColorMask(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptAddFrameHook(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptRemoveFrameHook(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptClearParty(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptAddPartyCharacter(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetDoodadFrame(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetDoodadObstructive(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptPlayAnimation(JSContext* cx, unsigned argc, JS::Value* vp);
// Beyond the 48: the party's place and the render hooks.
bool ScriptGetPartyX(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetPartyY(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetPartyLayer(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetPartyDirection(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetPartyPosition(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptAddRenderHook(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptRemoveRenderHook(JSContext* cx, unsigned argc, JS::Value* vp);

// LibraryPersons.cpp: the current map's persons.
bool ScriptCreatePerson(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptDestroyPerson(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptDoesPersonExist(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetPersonList(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetPersonX(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetPersonY(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetPersonLayer(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetPersonDirection(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetPersonFrame(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetPersonX(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetPersonY(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetPersonLayer(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetPersonDirection(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetPersonFrame(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetPersonObstructive(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetPersonPassThrough(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetPersonAt(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptIsPersonTouching(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetPersonDistance(JSContext* cx, unsigned argc, JS::Value* vp);

// LibraryMovement.cpp: command queues, person functions, following.
bool ScriptSetPersonSpeed(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetPersonSpeed(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptQueuePersonCommand(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptClearPersonCommands(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptIsCommandQueueEmpty(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetPersonScript(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetPersonFollow(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetTalkKey(JSContext* cx, unsigned argc, JS::Value* vp);

// LibraryMap.cpp: the current map, its camera, the party's keys.
bool ScriptGetCurrentMap(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetLayerCount(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetLayerWidth(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetLayerHeight(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetTileWidth(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetTileHeight(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetMapWidth(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetMapHeight(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetCameraX(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetCameraY(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptMapToScreenX(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptMapToScreenY(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptScreenToMapX(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptScreenToMapY(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptAttachCamera(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetCameraPosition(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetPartyInputLocked(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptIsPartyInputLocked(JSContext* cx, unsigned argc, JS::Value* vp);

// What the map functions share. The game's map engine; null for an engine
// without one.
MapEngine* GameMapEngine();
// The same while a map is loaded; else null.
MapEngine* CurrentMapEngine();
// Ends the game with "Error: FUNCTION() with WHAT VALUE, which WHY".
void EndWith(const char* function, const char* what, const std::string& value, const char* why);
// The current map's person of the name; null, the game ending with
// "Error: FUNCTION() with person 'NAME', which the map does not have", if
// there is none.
MapPerson* PersonNamed(const char* function, const std::string& name);
// Whether the name is a person's, or empty with the party having members;
// if not the game ends with a message saying so.
bool IsPartyOrPerson(const char* function, const std::string& name);

// LibraryInput.cpp: the clock, waiting, keyboard and mouse.
bool ScriptGetTime(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptDelay(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptAnyKeyPressed(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptKeyPressed(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetMouseX(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetMouseY(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptMouseButtonPressed(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptClearKeyQueue(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptKeysLeft(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetKey(JSContext* cx, unsigned argc, JS::Value* vp);

// LibraryScreen.cpp: presenting and pacing frames, the screen as a whole.
bool ScriptFlipScreen(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetClippingRectangle(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptApplyColorMask(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetFrameRate(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetFrameRate(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetScreenWidth(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGetScreenHeight(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptClearScreen(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptFadeIn(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptFadeOut(JSContext* cx, unsigned argc, JS::Value* vp);

// LibraryDrawing.cpp: shapes and spritesets' frames on the screen.
bool ScriptPoint(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptLine(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptRectangle(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptOutlinedRectangle(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptDrawSpritesetFrame(JSContext* cx, unsigned argc, JS::Value* vp);

// LibraryText.cpp: the current font and window style.
bool ScriptSetFont(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetTextColor(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptDrawText(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptDrawTextBox(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetWindowStyle(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptDrawWindow(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptStringWidth(JSContext* cx, unsigned argc, JS::Value* vp);

// LibraryObjects.cpp: the functions that hand scripts objects.
bool ScriptLoadImage(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptGrabImage(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptCreateSurface(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptOpenFile(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptMenu(JSContext* cx, unsigned argc, JS::Value* vp);

// Beyond the 48. LibraryScripts.cpp: including script files, reading data.
bool ScriptRequireScript(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptEvaluateScript(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptReadTextFile(JSContext* cx, unsigned argc, JS::Value* vp);

// LibraryTimers.cpp: timers, microtasks and animation frames (clearTimeout
// and clearInterval are one function).
bool ScriptSetTimeout(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptSetInterval(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptClearTimer(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptQueueMicrotask(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptRequestAnimationFrame(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptCancelAnimationFrame(JSContext* cx, unsigned argc, JS::Value* vp);

// LibraryWeb.cpp: the small APIs of the web that libraries expect (atob,
// btoa, structuredClone, performance, TextEncoder, TextDecoder, self).
bool ScriptAtob(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptBtoa(JSContext* cx, unsigned argc, JS::Value* vp);
bool ScriptStructuredClone(JSContext* cx, unsigned argc, JS::Value* vp);
bool DefineWebObjects(JSContext* cx, JS::HandleObject global);

// LibraryConsole.cpp: the console object on the global.
bool DefineConsole(JSContext* cx, JS::HandleObject global);

}  // namespace talvon::library
