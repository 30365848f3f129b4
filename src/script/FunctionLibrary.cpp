/*
 * Ties each name a script can use to the C++ body that runs it, the kinds of its arguments and the
 * rules of its call. The adapter walks these tables once per global to define the functions, and
 * keeps a pointer to the entry in each function object, so entries must stay at a fixed address
 * while scripts run. On a call it reads the entry back, checks the argument count, converts by the
 * kinds from left to right, finds the receiver and runs the body. Bodies and the adapter come back
 * here to look up a name by body or to word an argument-count message.
 */
#include "script/FunctionLibrary.h"

#include <cctype>

#include "script/FileObject.h"
#include "script/ImageObject.h"
#include "script/Library.h"
#include "script/MenuObject.h"
#include "script/SurfaceObject.h"

namespace talvon {

using namespace library;

namespace {

// The argument kinds as the table lists them (LibraryCall.h).
constexpr Kind Int = Kind::kInt;
// Converted by the language's ToNumber, so fractions survive. An object's valueOf can run here and
// throw, which ends the call before its body starts.
constexpr Kind Number = Kind::kNumber;
constexpr Kind Text = Kind::kText;
// Only null itself is passed on as null; undefined is turned into text like any other value.
constexpr Kind TextOrNull = Kind::kTextOrNull;
// The characters are read after every argument is converted, and the body runs while they are
// held. The converted string is stored back into the argument's own place, so the argument must be
// a required one. An entry keeps a single position for it, so it can list only one.
constexpr Kind Chars = Kind::kChars;
constexpr Kind Colour = Kind::kColor;
constexpr Kind Bool = Kind::kBool;
// A missing argument reads as undefined and so gives true, as does an explicit undefined; null
// does not get that default.
constexpr Kind BoolOrTrue = Kind::kBoolOrTrue;
constexpr Kind SaveText = Kind::kSaveText;
// The value picks its own save type: 1073741823 is stored as an integer, while 1073741824, one
// past the range, and 0.5 are stored as other numbers.
constexpr Kind SaveValue = Kind::kSaveValue;
// Conversion skips this kind and puts nothing in the call, so it belongs in Raw entries, whose
// bodies can read the engine's arguments themselves.
constexpr Kind Value = Kind::kValue;

}  // namespace

// The size is part of the type here and in the header, so adding an entry changes both. Kinds
// stand in argument order, and arguments beyond those listed are not converted. Constructible
// entries can also be called with new, as in new LoadImage(name).
const std::array<LibraryFunction, 48> kLibraryFunctions = Table({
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
});

// Requiring lowers the count that is checked, not the kinds that are converted: with four
// arguments SetPartyPosition still converts a fifth, from undefined. In a Raw entry the Text and
// Int arguments are already converted when the body starts, and only the Value ones are left to
// it.
const std::array<LibraryFunction, 60> kAddedFunctions = Table({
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
});

// The number in Unchecked is the length these functions have in browsers, 1 for setTimeout and 0
// for clearTimeout. A setTimeout delay is not listed, so it stays unconverted in the engine's
// arguments. clearTimeout() without an id converts undefined to NaN.
const std::array<LibraryFunction, 10> kWebFunctions = Table({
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
});

// The command and person event values must equal the kCommand and kEvent enums in Library.h, which
// number the same things separately; change both together. Directions go clockwise from up in
// eighths of a turn, so the opposite one is (d + 4) % 8: right, 2, gives left, 6.
const std::array<AddedConstant, 16> kAddedConstants = {{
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
}};

namespace {

using library::Receiver;

// The receiver given to Methods makes the adapter check what the method is called on. Bodies cast
// the object's data to their own type without a further test, so a method listed under the wrong
// receiver would misread another type's data. Called on anything else, the body does not run.
constexpr auto kImageMethods = Methods<Receiver::kImage>({
    Function("blit", ImageBlit, Int, Int),
    Function("blitPart", ImageBlitPart, Int, Int, Int, Int, Int, Int),
});

// The shapes here take coordinates only, unlike the global Point, Line and Rectangle, which end
// with a Colour.
constexpr auto kSurfaceMethods = Methods<Receiver::kSurface>({
    Function("blit", SurfaceBlit, Int, Int),
    Function("createImage", SurfaceCreateImage),
    Function("setPenColor", SurfaceSetPenColor, Colour),
    Function("setBrushColor", SurfaceSetBrushColor, Colour),
    Function("setPixel", SurfaceSetPixel, Int, Int),
    Function("line", SurfaceLine, Int, Int, Int, Int),
    Function("circle", SurfaceCircle, Int, Int, Int),
    Function("rectangle", SurfaceRectangle, Int, Int, Int, Int),
});

// (key, value) and (key, default).
constexpr auto kFileMethods = Methods<Receiver::kFile>({
    Function("write", FileWrite, SaveText, SaveValue),
    Function("read", FileRead, SaveText, SaveValue),
});

// addItem("Save") passes the count check and arrives enabled, through BoolOrTrue.
constexpr auto kMenuMethods = Methods<Receiver::kMenu>({
    Function("addItem", MenuAddItem, Text, BoolOrTrue).Requiring(1),
    Function("setItemEnabled", MenuSetItemEnabled, Int, Bool),
    Function("executeVertical", MenuExecuteVertical, Int, Int, Int, Int, Int),
    Function("executeHorizontal", MenuExecuteHorizontal, Int, Int, Int, Int, Int),
});

// Any number of values, each as it is.
constexpr auto kConsoleMethods = Table({
    Raw("log", ScriptConsoleWrite).Unchecked(0),
    Raw("info", ScriptConsoleWrite).Unchecked(0),
    Raw("warn", ScriptConsoleWrite).Unchecked(0),
    Raw("error", ScriptConsoleWrite).Unchecked(0),
    Raw("debug", ScriptConsoleWrite).Unchecked(0),
});

// Made with Table, not Methods, so there is no receiver to check and a script may keep now in a
// variable and call it alone.
constexpr auto kPerformanceMethods = Table({
    Function("now", ScriptPerformanceNow),
});

// "surface" as in "tlSurfaceSetPixel".
std::string Capitalised(const char* name) {
  std::string text(name);
  // Only the first letter changes, so "setPixel" becomes "SetPixel". The cast matters because
  // toupper is undefined for a negative char.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

// The order is load-bearing: TypeOf and the adapter's classes both index by receiver minus one, so
// swapped rows would give objects another type's methods and release. The adapter also reads these
// names while building its classes during static initialisation, so the initialiser should stay a
// constant expression; otherwise the order between source files would decide whether they are
// ready.
const std::array<LibraryObject, library::kObjectTypeCount> kObjectTypes = {{
    library::ObjectType("image", Receiver::kImage, kImageMethods, library::ReleaseImage),
    library::ObjectType("surface", Receiver::kSurface, kSurfaceMethods, library::ReleaseSurface),
    library::ObjectType("file", Receiver::kFile, kFileMethods, library::ReleaseFile),
    library::ObjectType("menu", Receiver::kMenu, kMenuMethods, library::ReleaseMenu),
}};

// performance.now shows among performance's properties, as in browsers.
const std::array<LibraryObject, 2> kGlobalObjects = {{
    library::GlobalObject("console", kConsoleMethods, false),
    library::GlobalObject("performance", kPerformanceMethods, true),
}};

namespace library {

namespace {

// The first global function the entry matches.
template <typename Match>
const LibraryFunction& FindEntry(Match match) {
  // Static because a reference to it is returned and must outlive the call.
  static constexpr LibraryFunction kNoEntry{""};
  const LibraryFunction* found = nullptr;
  // Generic because the three arrays differ in size and so in type. Testing found first keeps the
  // earliest match.
  const auto search = [&](const auto& table) {
    for (const LibraryFunction& function : table) {
      if (!found && match(function)) found = &function;
    }
  };
  // The order settles which name wins for a shared body: ScriptClearTimer gives clearTimeout, not
  // clearInterval. Object, console and performance methods are not searched, so their bodies give
  // the empty entry.
  search(kLibraryFunctions);
  search(kAddedFunctions);
  search(kWebFunctions);
  return found ? *found : kNoEntry;
}

}  // namespace

const LibraryFunction& EntryFor(Body body) {
  return FindEntry([body](const LibraryFunction& function) { return function.body == body; });
}

// The pointer must not be null: plain entries have no raw body, so null would match the first of
// them, Exit.
const LibraryFunction& EntryFor(RawBody raw) {
  return FindEntry([raw](const LibraryFunction& function) { return function.raw == raw; });
}

std::string ArgumentCountMessage(const LibraryFunction& function) {
  // The test for kNone must come first, as TypeOf would index before the start of the table for a
  // function without a receiver.
  const std::string name = function.receiver == Receiver::kNone
                               ? function.name
                               : "tl" + Capitalised(TypeOf(function.receiver).name) + Capitalised(function.name);
  // The wording stays plural for one: addItem() gives "tlMenuAddItem called with less than 1
  // parameters".
  return name + " called with less than " + std::to_string(function.required) + " parameters";
}

}  // namespace library

}  // namespace talvon
