#include "script/FunctionLibrary.h"

#include <js/CallAndConstruct.h>
#include <js/PropertyAndElement.h>

#include "script/Library.h"
#include "script/ScriptValues.h"

namespace talvon {

using namespace library;

namespace {

// The argument kinds as the table lists them (LibraryCall.h).
constexpr Kind Int = Kind::kInt;
constexpr Kind Number = Kind::kNumber;
constexpr Kind Text = Kind::kText;
constexpr Kind TextOrNull = Kind::kTextOrNull;
constexpr Kind Chars = Kind::kChars;
constexpr Kind Colour = Kind::kColor;
constexpr Kind Bool = Kind::kBool;
constexpr Kind Value = Kind::kValue;

}  // namespace

const std::array<LibraryFunction, 48> kLibraryFunctions = {{
    Function("Exit", ScriptExit),
    Function("ExitMessage", ScriptExitMessage, Text),
    Function("ChangeMusic", ScriptChangeMusic, Text),
    Function("PlaySound", ScriptPlaySound, Text),
    Function("GetTime", ScriptGetTime),
    Function("Delay", ScriptDelay, Int),
    Function("AnyKeyPressed", ScriptAnyKeyPressed),
    Function("KeyPressed", ScriptKeyPressed, Int),
    Function("GetMouseX", ScriptGetMouseX),
    Function("GetMouseY", ScriptGetMouseY),
    Function("MouseButtonPressed", ScriptMouseButtonPressed, Int),
    Function("ClearKeyQueue", ScriptClearKeyQueue),
    Function("KeysLeft", ScriptKeysLeft),
    Function("GetKey", ScriptGetKey),
    Function("FlipScreen", ScriptFlipScreen),
    Function("SetClippingRectangle", ScriptSetClippingRectangle, Int, Int, Int, Int),
    Function("ApplyColorMask", ScriptApplyColorMask, Colour),
    Function("SetFrameRate", ScriptSetFrameRate, Int),
    Function("GetFrameRate", ScriptGetFrameRate),
    Function("GetScreenWidth", ScriptGetScreenWidth),
    Function("GetScreenHeight", ScriptGetScreenHeight),
    Function("ClearScreen", ScriptClearScreen),
    Function("LoadImage", ScriptLoadImage, Text).Constructible(),
    Function("GrabImage", ScriptGrabImage, Int, Int, Int, Int).Constructible(),
    Function("SetFont", ScriptSetFont, Text),
    Function("SetTextColor", ScriptSetTextColor, Colour),
    Function("DrawText", ScriptDrawText, Int, Int, Chars),
    Function("DrawTextBox", ScriptDrawTextBox, Int, Int, Int, Int, Int, Chars),
    Function("SetWindowStyle", ScriptSetWindowStyle, Text),
    Function("DrawWindow", ScriptDrawWindow, Int, Int, Int, Int),
    Function("StringWidth", ScriptStringWidth, Chars),
    Function("FadeIn", ScriptFadeIn, Int),
    Function("FadeOut", ScriptFadeOut, Int),
    Function("MapEngine", ScriptMapEngine),
    Function("ChangeMap", ScriptChangeMap, Text),
    Function("GetTile", ScriptGetTile, Int, Int, Int),
    Function("SetTile", ScriptSetTile, Int, Int, Int, Int),
    Function("SetColorMask", ScriptSetColorMask, Colour, Int),
    Function("AddFrameHook", ScriptAddFrameHook, Int, Text),
    Function("RemoveFrameHook", ScriptRemoveFrameHook, Text),
    Function("ClearParty", ScriptClearParty),
    Function("AddPartyCharacter", ScriptAddPartyCharacter, Text),
    Function("SetDoodadFrame", ScriptSetDoodadFrame, Int),
    Function("SetDoodadObstructive", ScriptSetDoodadObstructive, Bool),
    Function("CreateSurface", ScriptCreateSurface, Int, Int).Constructible(),
    Function("PlayAnimation", ScriptPlayAnimation, Text),
    Function("OpenFile", ScriptOpenFile, Text).Constructible(),
    Function("Menu", ScriptMenu).Constructible(),
}};

const std::vector<LibraryFunction> kAddedFunctions = {
    // The party's place and the map engine's render hooks.
    Function("GetPartyX", ScriptGetPartyX),
    Function("GetPartyY", ScriptGetPartyY),
    Function("GetPartyLayer", ScriptGetPartyLayer),
    Function("GetPartyDirection", ScriptGetPartyDirection),
    Function("SetPartyPosition", ScriptSetPartyPosition, Int, Int, Int, Int, Bool).Requiring(4),
    Function("AddRenderHook", ScriptAddRenderHook, Text),
    Function("RemoveRenderHook", ScriptRemoveRenderHook, Text),
    // Shapes and spritesets' frames on the screen.
    Function("Point", ScriptPoint, Int, Int, Colour),
    Function("Line", ScriptLine, Int, Int, Int, Int, Colour),
    Function("Rectangle", ScriptRectangle, Int, Int, Int, Int, Colour),
    Function("OutlinedRectangle", ScriptOutlinedRectangle, Int, Int, Int, Int, Colour),
    Function("DrawSpritesetFrame", ScriptDrawSpritesetFrame, Text, Int, Int, Int, Int),
    // The persons of the current map.
    Function("CreatePerson", ScriptCreatePerson, Text, Text, Int, Int, Int),
    Function("DestroyPerson", ScriptDestroyPerson, Text),
    Function("DoesPersonExist", ScriptDoesPersonExist, Text),
    Function("GetPersonList", ScriptGetPersonList),
    Function("GetPersonX", ScriptGetPersonX, Text),
    Function("GetPersonY", ScriptGetPersonY, Text),
    Function("GetPersonLayer", ScriptGetPersonLayer, Text),
    Function("GetPersonDirection", ScriptGetPersonDirection, Text),
    Function("GetPersonFrame", ScriptGetPersonFrame, Text),
    Function("SetPersonX", ScriptSetPersonX, Text, Int),
    Function("SetPersonY", ScriptSetPersonY, Text, Int),
    Function("SetPersonLayer", ScriptSetPersonLayer, Text, Int),
    Function("SetPersonDirection", ScriptSetPersonDirection, Text, Int),
    Function("SetPersonFrame", ScriptSetPersonFrame, Text, Int),
    Function("SetPersonObstructive", ScriptSetPersonObstructive, Text, Bool),
    Function("SetPersonPassThrough", ScriptSetPersonPassThrough, Text, Bool),
    Function("GetPersonAt", ScriptGetPersonAt, Int, Int, Int),
    Function("IsPersonTouching", ScriptIsPersonTouching, Text, Text),
    Function("GetPersonDistance", ScriptGetPersonDistance, Text, Text),
    // How persons and the party move.
    Function("SetPersonSpeed", ScriptSetPersonSpeed, Text, Number),
    Function("GetPersonSpeed", ScriptGetPersonSpeed, Text),
    // (name, command, argument or function, count): the third's kind hangs on the second.
    Raw("QueuePersonCommand", ScriptQueuePersonCommand, Text, Value, Value, Value).Requiring(3),
    Function("ClearPersonCommands", ScriptClearPersonCommands, Text),
    Function("IsCommandQueueEmpty", ScriptIsCommandQueueEmpty, Text),
    Raw("SetPersonScript", ScriptSetPersonScript, Text, Int, Value),
    Function("SetPersonFollow", ScriptSetPersonFollow, Text, TextOrNull, Int),
    Function("SetTalkKey", ScriptSetTalkKey, Int),
    // The current map and its camera, and the party's keys.
    Function("GetCurrentMap", ScriptGetCurrentMap),
    Function("GetLayerCount", ScriptGetLayerCount),
    Function("GetLayerWidth", ScriptGetLayerWidth, Int),
    Function("GetLayerHeight", ScriptGetLayerHeight, Int),
    Function("GetTileWidth", ScriptGetTileWidth),
    Function("GetTileHeight", ScriptGetTileHeight),
    Function("GetMapWidth", ScriptGetMapWidth),
    Function("GetMapHeight", ScriptGetMapHeight),
    Function("GetCameraX", ScriptGetCameraX),
    Function("GetCameraY", ScriptGetCameraY),
    Function("MapToScreenX", ScriptMapToScreenX, Int),
    Function("MapToScreenY", ScriptMapToScreenY, Int),
    Function("ScreenToMapX", ScriptScreenToMapX, Int),
    Function("ScreenToMapY", ScriptScreenToMapY, Int),
    Function("AttachCamera", ScriptAttachCamera, Text),
    Function("SetCameraPosition", ScriptSetCameraPosition, Int, Int),
    Function("SetPartyInputLocked", ScriptSetPartyInputLocked, Bool),
    Function("IsPartyInputLocked", ScriptIsPartyInputLocked),
    // Including script files, reading data files.
    Raw("RequireScript", ScriptRequireScript, Text),
    Raw("EvaluateScript", ScriptEvaluateScript, Text),
    Raw("ReadTextFile", ScriptReadTextFile, Text),
};

const std::vector<LibraryFunction> kWebFunctions = {
    Raw("setTimeout", ScriptSetTimeout, Value).Unchecked(1),
    Raw("setInterval", ScriptSetInterval, Value).Unchecked(1),
    Function("clearTimeout", ScriptClearTimer, Number).Unchecked(0),
    Function("clearInterval", ScriptClearTimer, Number).Unchecked(0),
    Raw("queueMicrotask", ScriptQueueMicrotask, Value).Unchecked(1),
    Raw("requestAnimationFrame", ScriptRequestAnimationFrame, Value).Unchecked(1),
    Function("cancelAnimationFrame", ScriptCancelAnimationFrame, Number).Unchecked(1),
    Raw("atob", ScriptAtob, Value).Unchecked(1),
    Raw("btoa", ScriptBtoa, Value).Unchecked(1),
    Raw("structuredClone", ScriptStructuredClone, Value).Unchecked(1),
};

const std::vector<AddedConstant> kAddedConstants = {
    {"COMMAND_FACE", 0},   {"COMMAND_STEP", 1},        {"COMMAND_STEP_TILE", 2}, {"COMMAND_WAIT", 3},
    {"COMMAND_CALL", 4},   {"PERSON_UPDATE", 0},       {"PERSON_TALK", 1},       {"PERSON_TOUCH", 2},
    {"DIRECTION_UP", 0},   {"DIRECTION_UP_RIGHT", 1},  {"DIRECTION_RIGHT", 2},   {"DIRECTION_DOWN_RIGHT", 3},
    {"DIRECTION_DOWN", 4}, {"DIRECTION_DOWN_LEFT", 5}, {"DIRECTION_LEFT", 6},    {"DIRECTION_UP_LEFT", 7},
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
    if (!DefineLibraryFunction(cx, global, function)) return false;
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

}  // namespace library

}  // namespace talvon
