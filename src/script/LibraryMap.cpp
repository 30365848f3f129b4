// The current map as scripts ask about it (its file, layers and sizes), its
// camera and the conversions between map and screen, and the party's keys.
#include <algorithm>
#include <string>

#include "engine/MapEngine.h"
#include "platform/Screen.h"
#include "script/Library.h"
#include "script/ScriptValues.h"

namespace talvon::library {

namespace {

const Tileset* CurrentTileset() {
  MapEngine* engine = CurrentMapEngine();
  return engine ? &engine->GetMap()->GetTileset() : nullptr;
}

int32_t TileWidth() { return CurrentTileset() ? CurrentTileset()->GetTileWidth() : 0; }
int32_t TileHeight() { return CurrentTileset() ? CurrentTileset()->GetTileHeight() : 0; }
int32_t LayerCount() { return CurrentMapEngine() ? CurrentMapEngine()->GetMap()->GetLayerCount() : 0; }

// The widest (or highest) layer's size in pixels.
int32_t MapPixels(bool across) {
  MapEngine* engine = CurrentMapEngine();
  if (!engine) return 0;
  const Map& map = *engine->GetMap();
  int64_t cells = 0;
  for (int i = 0; i < map.GetLayerCount(); ++i) {
    const MapLayer& layer = *map.GetLayer(i);
    cells = std::max<int64_t>(cells, across ? layer.GetWidth() : layer.GetHeight());
  }
  return static_cast<int32_t>(std::min<int64_t>(cells * (across ? TileWidth() : TileHeight()), INT32_MAX));
}
int32_t MapWidth() { return MapPixels(true); }
int32_t MapHeight() { return MapPixels(false); }

ScreenPoint Camera() {
  MapEngine* engine = CurrentMapEngine();
  return engine ? engine->GetCamera() : ScreenPoint{0, 0};
}
int32_t CameraX() { return Camera().x; }
int32_t CameraY() { return Camera().y; }

bool PartyLocked() {
  MapEngine* engine = GameMapEngine();
  return engine && engine->IsPartyInputLocked();
}

// A layer's size in cells; 0 for a layer the map lacks.
template <bool kAcross>
bool LayerSize(JSContext* cx, unsigned argc, JS::Value* vp, const char* name) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, name, 1)) return false;
  int32_t index = 0;
  if (!ValueToInt(cx, args[0], index)) return false;
  MapEngine* engine = CurrentMapEngine();
  const MapLayer* layer = engine ? engine->GetMap()->GetLayer(index) : nullptr;
  args.rval().set(Int31Value(layer ? (kAcross ? layer->GetWidth() : layer->GetHeight()) : 0));
  return ContinueUnlessError(script);
}

// MapToScreenX and its kin: one coordinate moved by the camera, the
// screen's centre showing the camera's point.
template <bool kToScreen, bool kAcross>
bool Convert(JSContext* cx, unsigned argc, JS::Value* vp, const char* name) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, name, 1)) return false;
  int32_t value = 0;
  if (!ValueToInt(cx, args[0], value)) return false;
  const int64_t camera = kAcross ? Camera().x : Camera().y;
  const int64_t half = (kAcross ? GetScreenWidth() : GetScreenHeight()) / 2;
  const int64_t result = kToScreen ? int64_t{value} - camera + half : int64_t{value} + camera - half;
  args.rval().set(Int31Value(static_cast<int32_t>(static_cast<uint32_t>(result))));
  return ContinueUnlessError(script);
}

}  // namespace

bool ScriptGetCurrentMap(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  MapEngine* engine = CurrentMapEngine();
  if (!TextToValue(cx, engine ? engine->GetMapName() : std::string(), args.rval())) return false;
  return ContinueUnlessError(script);
}

bool ScriptGetLayerCount(JSContext* cx, unsigned argc, JS::Value* vp) { return AnswerQuery(cx, argc, vp, LayerCount); }
bool ScriptGetLayerWidth(JSContext* cx, unsigned argc, JS::Value* vp) {
  return LayerSize<true>(cx, argc, vp, "GetLayerWidth");
}
bool ScriptGetLayerHeight(JSContext* cx, unsigned argc, JS::Value* vp) {
  return LayerSize<false>(cx, argc, vp, "GetLayerHeight");
}
bool ScriptGetTileWidth(JSContext* cx, unsigned argc, JS::Value* vp) { return AnswerQuery(cx, argc, vp, TileWidth); }
bool ScriptGetTileHeight(JSContext* cx, unsigned argc, JS::Value* vp) { return AnswerQuery(cx, argc, vp, TileHeight); }
bool ScriptGetMapWidth(JSContext* cx, unsigned argc, JS::Value* vp) { return AnswerQuery(cx, argc, vp, MapWidth); }
bool ScriptGetMapHeight(JSContext* cx, unsigned argc, JS::Value* vp) { return AnswerQuery(cx, argc, vp, MapHeight); }
bool ScriptGetCameraX(JSContext* cx, unsigned argc, JS::Value* vp) { return AnswerQuery(cx, argc, vp, CameraX); }
bool ScriptGetCameraY(JSContext* cx, unsigned argc, JS::Value* vp) { return AnswerQuery(cx, argc, vp, CameraY); }

bool ScriptMapToScreenX(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Convert<true, true>(cx, argc, vp, "MapToScreenX");
}
bool ScriptMapToScreenY(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Convert<true, false>(cx, argc, vp, "MapToScreenY");
}
bool ScriptScreenToMapX(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Convert<false, true>(cx, argc, vp, "ScreenToMapX");
}
bool ScriptScreenToMapY(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Convert<false, false>(cx, argc, vp, "ScreenToMapY");
}

// "" attaches the camera to the party's leader.
bool ScriptAttachCamera(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  std::string name;
  if (!TextArgument(cx, args, "AttachCamera", name)) return false;
  if (MapEngine* engine = CurrentMapEngine()) {
    if (name.empty() || PersonNamed("AttachCamera", name)) engine->AttachCamera(name);
  }
  return Finish(args, script);
}

bool ScriptSetCameraPosition(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnInts<2>(cx, argc, vp, "SetCameraPosition", [](ScriptContext&, const Ints<2>& at) {
    if (MapEngine* engine = CurrentMapEngine()) engine->SetCameraPosition(at[0], at[1]);
  });
}

bool ScriptSetPartyInputLocked(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "SetPartyInputLocked", 1)) return false;
  if (MapEngine* engine = GameMapEngine()) {
    engine->SetPartyInputLocked(ValueToBool(args[0]));
  }
  return Finish(args, script);
}

bool ScriptIsPartyInputLocked(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerQuery(cx, argc, vp, PartyLocked);
}

}  // namespace talvon::library
