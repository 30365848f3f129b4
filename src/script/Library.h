// The bodies of the script function library, one per global function, and
// the steps they share. FunctionLibrary.cpp lists them in registration
// order with their names and argument kinds; their bodies live in
// Library<Theme>.cpp, the methods' in <Type>Object.cpp.
//
// A body gets its arguments converted (LibraryCall.h) and sets its result on
// the call; nothing here knows the JavaScript engine. A raw body is its
// engine adapter's alone (LibraryAdapter.h for SpiderMonkey): it reads the
// arguments of kind kValue itself, sets the script's result and says
// whether the script goes on.
#pragma once

#include <cstdint>
#include <string>

#include "engine/EngineInterface.h"
#include "platform/Platform.h"
#include "script/LibraryCall.h"

namespace talvon {
class MapEngine;
class CommandQueue;
struct PersonCommand;
struct MapPerson;
}  // namespace talvon

namespace talvon::library {

template <unsigned kCount>
using Ints = int32_t[kCount];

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

// LibraryMovement.cpp: command queues, following, the talk key.
void ScriptSetPersonSpeed(Call& call);
void ScriptGetPersonSpeed(Call& call);
void ScriptClearPersonCommands(Call& call);
void ScriptIsCommandQueueEmpty(Call& call);
void ScriptSetPersonFollow(Call& call);
void ScriptSetTalkKey(Call& call);
// The queue of the person, or of the party for an empty name; null (the
// game ending) if there is none.
CommandQueue* QueueOf(const Call& call, const std::string& name);
// What the raw person functions take: the values of COMMAND_... and
// PERSON_... (FunctionLibrary.cpp), and the command that (command,
// argument, count) makes; false (the game ending) for a command or
// direction there is none of.
enum : int32_t { kCommandFace, kCommandStep, kCommandStepTile, kCommandWait, kCommandCall, kCommandCount };
enum : int32_t { kEventUpdate, kEventTalk, kEventTouch, kEventCount };

bool MakePersonCommand(const Call& call, const Ints<3>& ints, PersonCommand& command);

// Raw, LibraryPersonFunctions.cpp: the person functions that keep script
// functions.
bool ScriptQueuePersonCommand(RawCall& raw);
bool ScriptSetPersonScript(RawCall& raw);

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

// LibraryClock.cpp: the game's clock as the web's functions see it
// (performance.now), and cancelling timers and animation frames
// (clearTimeout and clearInterval are one function).
void ScriptPerformanceNow(Call& call);
void ScriptClearTimer(Call& call);
void ScriptCancelAnimationFrame(Call& call);

// Raw, beyond the 48. LibraryScripts.cpp: including script files, reading
// data.
bool ScriptRequireScript(RawCall& raw);
bool ScriptEvaluateScript(RawCall& raw);
bool ScriptReadTextFile(RawCall& raw);

// Raw, LibraryTimers.cpp: timers, microtasks and animation frames.
bool ScriptSetTimeout(RawCall& raw);
bool ScriptSetInterval(RawCall& raw);
bool ScriptQueueMicrotask(RawCall& raw);
bool ScriptRequestAnimationFrame(RawCall& raw);

// Raw, LibraryWeb.cpp: the small APIs of the web that libraries expect
// (atob, btoa, structuredClone; TextEncoder, TextDecoder and self beside
// them).
bool ScriptAtob(RawCall& raw);
bool ScriptBtoa(RawCall& raw);
bool ScriptStructuredClone(RawCall& raw);

// Raw, LibraryConsole.cpp: console.log, info, warn, error and debug.
bool ScriptConsoleWrite(RawCall& raw);

}  // namespace talvon::library
