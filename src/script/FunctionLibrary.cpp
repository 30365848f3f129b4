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

namespace {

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
         DefineFunctions(cx, global, kWebFunctions) && DefineConsole(cx, global) &&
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
