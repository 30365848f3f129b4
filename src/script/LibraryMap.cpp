// The current map as scripts ask about it (its file, layers and sizes), its
// camera and the conversions between map and screen, and the party's keys.
#include <algorithm>
#include <string>

#include "engine/MapEngine.h"
#include "platform/Screen.h"
#include "script/Library.h"

namespace talvon::library {

namespace {

// Answers what scripts ask about the loaded map, moves its camera and converts single coordinates
// between map and screen. Each call looks the engine up afresh, so nothing is kept here between
// calls. The lookup gives null unless a map is loaded; queries then answer 0, false or an empty
// text, and setters do nothing. The party's input lock goes through GameMapEngine instead, so it
// can be set and read with no map loaded.
const Tileset* CurrentTileset(const Call& call) {
  MapEngine* engine = CurrentMapEngine(call);
  return engine ? &engine->GetMap()->GetTileset() : nullptr;
}

int32_t TileWidth(const Call& call) {
  const Tileset* tileset = CurrentTileset(call);
  return tileset ? tileset->GetTileWidth() : 0;
}
int32_t TileHeight(const Call& call) {
  const Tileset* tileset = CurrentTileset(call);
  return tileset ? tileset->GetTileHeight() : 0;
}

// The widest (or highest) layer's size in pixels.
int32_t MapPixels(const Call& call, bool across) {
  MapEngine* engine = CurrentMapEngine(call);
  if (!engine) return 0;
  // Dereferenced without a check: CurrentMapEngine gave an engine, so a map is loaded.
  const Map& map = *engine->GetMap();
  int64_t cells = 0;
  for (int i = 0; i < map.GetLayerCount(); ++i) {
    const MapLayer& layer = *map.GetLayer(i);
    cells = std::max<int64_t>(cells, across ? layer.GetWidth() : layer.GetHeight());
  }
  // Multiplied in 64 bits and capped, so a huge map answers INT32_MAX instead of wrapping. Layers
  // 20 and 30 cells wide with 16 pixel tiles give 30 * 16 = 480.
  return static_cast<int32_t>(std::min<int64_t>(cells * (across ? TileWidth(call) : TileHeight(call)), INT32_MAX));
}

ScreenPoint Camera(const Call& call) {
  MapEngine* engine = CurrentMapEngine(call);
  // The origin stands in when no map is loaded, so Convert still gives an answer then.
  return engine ? engine->GetCamera() : ScreenPoint{0, 0};
}

// A layer's size in cells; 0 for a layer the map lacks.
template <bool kAcross>
void LayerSize(Call& call) {
  MapEngine* engine = CurrentMapEngine(call);
  const MapLayer* layer = engine ? engine->GetMap()->GetLayer(call.Int(0)) : nullptr;
  call.ReturnInt(layer ? (kAcross ? layer->GetWidth() : layer->GetHeight()) : 0);
}

// MapToScreenX and its kin: one coordinate moved by the camera, the
// screen's centre showing the camera's point.
template <bool kToScreen, bool kAcross>
void Convert(Call& call) {
  const int64_t value = call.Int(0);
  const ScreenPoint camera_point = Camera(call);
  const int64_t camera = kAcross ? camera_point.x : camera_point.y;
  const Screen& screen = call.Script().GetPlatform().screen;
  // Both directions use the same halved size, odd sizes rounding down, so they undo each other
  // exactly. On a screen 320 wide with the camera at 500, map x 520 becomes 520 - 500 + 160 = 180,
  // and 180 + 500 - 160 is 520 again.
  const int64_t half = (kAcross ? screen.Width() : screen.Height()) / 2;
  const int64_t result = kToScreen ? value - camera + half : value + camera - half;
  // The 64-bit sum cannot overflow; the casts keep its low 32 bits, so 2147483648 is returned as
  // -2147483648.
  call.ReturnInt(static_cast<int32_t>(static_cast<uint32_t>(result)));
}

}  // namespace

void ScriptGetCurrentMap(Call& call) {
  MapEngine* engine = CurrentMapEngine(call);
  call.ReturnText(engine ? engine->GetMapName() : std::string());
}

void ScriptGetLayerCount(Call& call) {
  call.ReturnInt(CurrentMapEngine(call) ? CurrentMapEngine(call)->GetMap()->GetLayerCount() : 0);
}
void ScriptGetLayerWidth(Call& call) { LayerSize<true>(call); }
void ScriptGetLayerHeight(Call& call) { LayerSize<false>(call); }
void ScriptGetTileWidth(Call& call) { call.ReturnInt(TileWidth(call)); }
void ScriptGetTileHeight(Call& call) { call.ReturnInt(TileHeight(call)); }
void ScriptGetMapWidth(Call& call) { call.ReturnInt(MapPixels(call, true)); }
void ScriptGetMapHeight(Call& call) { call.ReturnInt(MapPixels(call, false)); }
void ScriptGetCameraX(Call& call) { call.ReturnInt(Camera(call).x); }
void ScriptGetCameraY(Call& call) { call.ReturnInt(Camera(call).y); }
void ScriptMapToScreenX(Call& call) { Convert<true, true>(call); }
void ScriptMapToScreenY(Call& call) { Convert<true, false>(call); }
void ScriptScreenToMapX(Call& call) { Convert<false, true>(call); }
void ScriptScreenToMapY(Call& call) { Convert<false, false>(call); }

// "" attaches the camera to the party's leader.
void ScriptAttachCamera(Call& call) {
  const std::string& name = call.Text(0);
  if (MapEngine* engine = CurrentMapEngine(call)) {
    // The empty name must skip PersonNamed, which would look for a person so named. An unknown
    // name makes PersonNamed end the game with a message, and the camera stays as it was.
    if (name.empty() || PersonNamed(call, name)) engine->AttachCamera(name);
  }
}

void ScriptSetCameraPosition(Call& call) {
  if (MapEngine* engine = CurrentMapEngine(call)) engine->SetCameraPosition(call.Int(0), call.Int(1));
}

void ScriptSetPartyInputLocked(Call& call) {
  if (MapEngine* engine = GameMapEngine(call)) engine->SetPartyInputLocked(call.Bool(0));
}

void ScriptIsPartyInputLocked(Call& call) {
  MapEngine* engine = GameMapEngine(call);
  call.ReturnBool(engine && engine->IsPartyInputLocked());
}

}  // namespace talvon::library
