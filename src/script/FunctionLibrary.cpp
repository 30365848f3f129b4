#include "script/FunctionLibrary.h"

#include <string>

#include <jsfriendapi.h>
#include <js/PropertyAndElement.h>

#include "engine/EngineInterface.h"
#include "script/ScriptValues.h"

namespace talvon {

namespace {

// The body of a function that is not implemented yet: after the argument
// check every function makes (its declared arity is its checked minimum), it
// ends the game with a message naming itself.
bool NotAvailableYet(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JSFunction* function = JS_GetObjectFunction(&args.callee());
  std::string name;
  if (!StringToText(cx, JS_GetFunctionId(function), name)) return false;
  if (!CheckArgumentCount(cx, args, name.c_str(), JS_GetFunctionArity(function))) return false;
  CurrentEngine->ExitMessage("Error: " + name + " is not available yet");
  return false;
}

}  // namespace

const std::array<LibraryFunction, 48> kLibraryFunctions = {{
    {"Exit", NotAvailableYet, 0},
    {"ExitMessage", NotAvailableYet, 1},
    {"ChangeMusic", NotAvailableYet, 1},
    {"PlaySound", NotAvailableYet, 1},
    {"GetTime", NotAvailableYet, 0},
    {"Delay", NotAvailableYet, 1},
    {"AnyKeyPressed", NotAvailableYet, 0},
    {"KeyPressed", NotAvailableYet, 1},
    {"GetMouseX", NotAvailableYet, 0},
    {"GetMouseY", NotAvailableYet, 0},
    {"MouseButtonPressed", NotAvailableYet, 1},
    {"ClearKeyQueue", NotAvailableYet, 0},
    {"KeysLeft", NotAvailableYet, 0},
    {"GetKey", NotAvailableYet, 0},
    {"FlipScreen", NotAvailableYet, 0},
    {"SetClippingRectangle", NotAvailableYet, 4},
    {"ApplyColorMask", NotAvailableYet, 1},
    {"SetFrameRate", NotAvailableYet, 1},
    {"GetFrameRate", NotAvailableYet, 0},
    {"GetScreenWidth", NotAvailableYet, 0},
    {"GetScreenHeight", NotAvailableYet, 0},
    {"ClearScreen", NotAvailableYet, 0},
    {"LoadImage", NotAvailableYet, 1},
    {"GrabImage", NotAvailableYet, 4},
    {"SetFont", NotAvailableYet, 1},
    {"SetTextColor", NotAvailableYet, 1},
    {"DrawText", NotAvailableYet, 3},
    {"DrawTextBox", NotAvailableYet, 6},
    {"SetWindowStyle", NotAvailableYet, 1},
    {"DrawWindow", NotAvailableYet, 4},
    {"StringWidth", NotAvailableYet, 1},
    {"FadeIn", NotAvailableYet, 1},
    {"FadeOut", NotAvailableYet, 1},
    {"MapEngine", NotAvailableYet, 0},
    {"ChangeMap", NotAvailableYet, 1},
    {"GetTile", NotAvailableYet, 3},
    {"SetTile", NotAvailableYet, 4},
    {"SetColorMask", NotAvailableYet, 2},
    {"AddFrameHook", NotAvailableYet, 2},
    {"RemoveFrameHook", NotAvailableYet, 1},
    {"ClearParty", NotAvailableYet, 0},
    {"AddPartyCharacter", NotAvailableYet, 1},
    {"SetDoodadFrame", NotAvailableYet, 1},
    {"SetDoodadObstructive", NotAvailableYet, 1},
    {"CreateSurface", NotAvailableYet, 2},
    {"PlayAnimation", NotAvailableYet, 1},
    {"OpenFile", NotAvailableYet, 1},
    {"Menu", NotAvailableYet, 0},
}};

bool DefineFunctionLibrary(JSContext* cx, JS::HandleObject global) {
  for (const LibraryFunction& function : kLibraryFunctions) {
    if (!JS_DefineFunction(cx, global, function.name, function.native, function.arity, 0)) {
      return false;
    }
  }
  return true;
}

}  // namespace talvon
