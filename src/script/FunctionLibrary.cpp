#include "script/FunctionLibrary.h"

#include <js/CallAndConstruct.h>
#include <js/PropertyAndElement.h>

#include "script/Library.h"
#include "script/ScriptValues.h"

namespace talvon {

using namespace library;

const std::array<LibraryFunction, 48> kLibraryFunctions = {{
    {"Exit", ScriptExit, 0},
    {"ExitMessage", ScriptExitMessage, 1},
    {"ChangeMusic", ScriptChangeMusic, 1},
    {"PlaySound", ScriptPlaySound, 1},
    {"GetTime", ScriptGetTime, 0},
    {"Delay", ScriptDelay, 1},
    {"AnyKeyPressed", ScriptAnyKeyPressed, 0},
    {"KeyPressed", ScriptKeyPressed, 1},
    {"GetMouseX", ScriptGetMouseX, 0},
    {"GetMouseY", ScriptGetMouseY, 0},
    {"MouseButtonPressed", ScriptMouseButtonPressed, 1},
    {"ClearKeyQueue", ScriptClearKeyQueue, 0},
    {"KeysLeft", ScriptKeysLeft, 0},
    {"GetKey", ScriptGetKey, 0},
    {"FlipScreen", ScriptFlipScreen, 0},
    {"SetClippingRectangle", ScriptSetClippingRectangle, 4},
    {"ApplyColorMask", ScriptApplyColorMask, 1},
    {"SetFrameRate", ScriptSetFrameRate, 1},
    {"GetFrameRate", ScriptGetFrameRate, 0},
    {"GetScreenWidth", ScriptGetScreenWidth, 0},
    {"GetScreenHeight", ScriptGetScreenHeight, 0},
    {"ClearScreen", ScriptClearScreen, 0},
    {"LoadImage", ScriptLoadImage, 1, JSFUN_CONSTRUCTOR},
    {"GrabImage", ScriptGrabImage, 4, JSFUN_CONSTRUCTOR},
    {"SetFont", ScriptSetFont, 1},
    {"SetTextColor", ScriptSetTextColor, 1},
    {"DrawText", ScriptDrawText, 3},
    {"DrawTextBox", ScriptDrawTextBox, 6},
    {"SetWindowStyle", ScriptSetWindowStyle, 1},
    {"DrawWindow", ScriptDrawWindow, 4},
    {"StringWidth", ScriptStringWidth, 1},
    {"FadeIn", ScriptFadeIn, 1},
    {"FadeOut", ScriptFadeOut, 1},
    {"MapEngine", ScriptMapEngine, 0},
    {"ChangeMap", ScriptChangeMap, 1},
    {"GetTile", ScriptGetTile, 3},
    {"SetTile", ScriptSetTile, 4},
    {"SetColorMask", ScriptSetColorMask, 2},
    {"AddFrameHook", ScriptAddFrameHook, 2},
    {"RemoveFrameHook", ScriptRemoveFrameHook, 1},
    {"ClearParty", ScriptClearParty, 0},
    {"AddPartyCharacter", ScriptAddPartyCharacter, 1},
    {"SetDoodadFrame", ScriptSetDoodadFrame, 1},
    {"SetDoodadObstructive", ScriptSetDoodadObstructive, 1},
    {"CreateSurface", ScriptCreateSurface, 2, JSFUN_CONSTRUCTOR},
    {"PlayAnimation", ScriptPlayAnimation, 1},
    {"OpenFile", ScriptOpenFile, 1, JSFUN_CONSTRUCTOR},
    {"Menu", ScriptMenu, 0, JSFUN_CONSTRUCTOR},
}};

const std::vector<LibraryFunction> kAddedFunctions = {
    // The party's place and the map engine's render hooks.
    {"GetPartyX", ScriptGetPartyX, 0},
    {"GetPartyY", ScriptGetPartyY, 0},
    {"GetPartyLayer", ScriptGetPartyLayer, 0},
    {"GetPartyDirection", ScriptGetPartyDirection, 0},
    {"SetPartyPosition", ScriptSetPartyPosition, 4},
    {"AddRenderHook", ScriptAddRenderHook, 1},
    {"RemoveRenderHook", ScriptRemoveRenderHook, 1},
    // Shapes and spritesets' frames on the screen.
    {"Point", ScriptPoint, 3},
    {"Line", ScriptLine, 5},
    {"Rectangle", ScriptRectangle, 5},
    {"OutlinedRectangle", ScriptOutlinedRectangle, 5},
    {"DrawSpritesetFrame", ScriptDrawSpritesetFrame, 5},
    // The persons of the current map.
    {"CreatePerson", ScriptCreatePerson, 5},
    {"DestroyPerson", ScriptDestroyPerson, 1},
    {"DoesPersonExist", ScriptDoesPersonExist, 1},
    {"GetPersonList", ScriptGetPersonList, 0},
    {"GetPersonX", ScriptGetPersonX, 1},
    {"GetPersonY", ScriptGetPersonY, 1},
    {"GetPersonLayer", ScriptGetPersonLayer, 1},
    {"GetPersonDirection", ScriptGetPersonDirection, 1},
    {"GetPersonFrame", ScriptGetPersonFrame, 1},
    {"SetPersonX", ScriptSetPersonX, 2},
    {"SetPersonY", ScriptSetPersonY, 2},
    {"SetPersonLayer", ScriptSetPersonLayer, 2},
    {"SetPersonDirection", ScriptSetPersonDirection, 2},
    {"SetPersonFrame", ScriptSetPersonFrame, 2},
    {"SetPersonObstructive", ScriptSetPersonObstructive, 2},
    {"SetPersonPassThrough", ScriptSetPersonPassThrough, 2},
    {"GetPersonAt", ScriptGetPersonAt, 3},
    {"IsPersonTouching", ScriptIsPersonTouching, 2},
    {"GetPersonDistance", ScriptGetPersonDistance, 2},
    // How persons and the party move.
    {"SetPersonSpeed", ScriptSetPersonSpeed, 2},
    {"GetPersonSpeed", ScriptGetPersonSpeed, 1},
    {"QueuePersonCommand", ScriptQueuePersonCommand, 3},
    {"ClearPersonCommands", ScriptClearPersonCommands, 1},
    {"IsCommandQueueEmpty", ScriptIsCommandQueueEmpty, 1},
    {"SetPersonScript", ScriptSetPersonScript, 3},
    {"SetPersonFollow", ScriptSetPersonFollow, 3},
    {"SetTalkKey", ScriptSetTalkKey, 1},
    // The current map and its camera, and the party's keys.
    {"GetCurrentMap", ScriptGetCurrentMap, 0},
    {"GetLayerCount", ScriptGetLayerCount, 0},
    {"GetLayerWidth", ScriptGetLayerWidth, 1},
    {"GetLayerHeight", ScriptGetLayerHeight, 1},
    {"GetTileWidth", ScriptGetTileWidth, 0},
    {"GetTileHeight", ScriptGetTileHeight, 0},
    {"GetMapWidth", ScriptGetMapWidth, 0},
    {"GetMapHeight", ScriptGetMapHeight, 0},
    {"GetCameraX", ScriptGetCameraX, 0},
    {"GetCameraY", ScriptGetCameraY, 0},
    {"MapToScreenX", ScriptMapToScreenX, 1},
    {"MapToScreenY", ScriptMapToScreenY, 1},
    {"ScreenToMapX", ScriptScreenToMapX, 1},
    {"ScreenToMapY", ScriptScreenToMapY, 1},
    {"AttachCamera", ScriptAttachCamera, 1},
    {"SetCameraPosition", ScriptSetCameraPosition, 2},
    {"SetPartyInputLocked", ScriptSetPartyInputLocked, 1},
    {"IsPartyInputLocked", ScriptIsPartyInputLocked, 0},
    // Including script files, reading data files.
    {"RequireScript", ScriptRequireScript, 1},
    {"EvaluateScript", ScriptEvaluateScript, 1},
    {"ReadTextFile", ScriptReadTextFile, 1},
};

const std::vector<LibraryFunction> kWebFunctions = {
    {"setTimeout", ScriptSetTimeout, 1},
    {"setInterval", ScriptSetInterval, 1},
    {"clearTimeout", ScriptClearTimer, 0},
    {"clearInterval", ScriptClearTimer, 0},
    {"queueMicrotask", ScriptQueueMicrotask, 1},
    {"requestAnimationFrame", ScriptRequestAnimationFrame, 1},
    {"cancelAnimationFrame", ScriptCancelAnimationFrame, 1},
    {"atob", ScriptAtob, 1},
    {"btoa", ScriptBtoa, 1},
    {"structuredClone", ScriptStructuredClone, 1},
};

const std::vector<AddedConstant> kAddedConstants = {
    {"COMMAND_FACE", 0},
    {"COMMAND_STEP", 1},
    {"COMMAND_STEP_TILE", 2},
    {"COMMAND_WAIT", 3},
    {"COMMAND_CALL", 4},
    {"PERSON_UPDATE", 0},
    {"PERSON_TALK", 1},
    {"PERSON_TOUCH", 2},
    {"DIRECTION_UP", 0},
    {"DIRECTION_UP_RIGHT", 1},
    {"DIRECTION_RIGHT", 2},
    {"DIRECTION_DOWN_RIGHT", 3},
    {"DIRECTION_DOWN", 4},
    {"DIRECTION_DOWN_LEFT", 5},
    {"DIRECTION_LEFT", 6},
    {"DIRECTION_UP_LEFT", 7},
};

namespace {

// As "this.NAME = VALUE" defines the other constants: writable, enumerable.
bool DefineConstants(JSContext* cx, JS::HandleObject global) {
  for (const AddedConstant& constant : kAddedConstants) {
    if (!JS_DefineProperty(cx, global, constant.name, constant.value, JSPROP_ENUMERATE)) return false;
  }
  return true;
}

template <typename Table>
bool DefineFunctions(JSContext* cx, JS::HandleObject global, const Table& table) {
  for (const LibraryFunction& function : table) {
    if (!JS_DefineFunction(cx, global, function.name, function.native, function.arity, function.flags)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool DefineFunctionLibrary(JSContext* cx, JS::HandleObject global) {
  return DefineFunctions(cx, global, kLibraryFunctions) && DefineFunctions(cx, global, kAddedFunctions) &&
         DefineFunctions(cx, global, kWebFunctions) && DefineConstants(cx, global) && DefineConsole(cx, global) &&
         DefineWebObjects(cx, global);
}

namespace library {

bool ThrowTypeError(JSContext* cx, const std::string& message) {
  JS::RootedObject constructor(cx);
  JS::RootedValue text(cx);
  if (!JS_GetClassObject(cx, JSProto_TypeError, &constructor) || !TextToValue(cx, message, &text)) return false;
  JS::RootedValue type(cx, JS::ObjectValue(*constructor));
  JS::RootedObject error(cx);
  if (!JS::Construct(cx, type, JS::HandleValueArray(text), &error)) return false;
  JS::RootedValue thrown(cx, JS::ObjectValue(*error));
  JS_SetPendingException(cx, thrown);
  return false;
}

bool IntArguments(JSContext* cx, const JS::CallArgs& args, int32_t* out, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    if (!ValueToInt(cx, args[i], out[i])) return false;
  }
  return true;
}

bool TextArgument(JSContext* cx, const JS::CallArgs& args, const char* name, std::string& text) {
  return CheckArgumentCount(cx, args, name, 1) && ValueToText(cx, args[0], text);
}

bool ForwardText(JSContext* cx, unsigned argc, JS::Value* vp, const char* name,
                 void (EngineInterface::*operation)(const std::string&)) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  std::string text;
  if (!TextArgument(cx, args, name, text)) return false;
  (CurrentEngine->*operation)(text);
  return Finish(args, script);
}

bool Forward(JSContext* cx, unsigned argc, JS::Value* vp, void (*operation)()) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  operation();
  return Finish(args, script);
}

}  // namespace library

}  // namespace talvon
