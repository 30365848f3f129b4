// The functions that hand their work to the script's game: exit requests,
// music and sound, the map engine and its map, the party and doodads.
#include <string>

#include "engine/EngineAdditions.h"
#include "engine/EngineInterface.h"
#include "resources/Map.h"
#include "script/FunctionLibrary.h"
#include "script/Library.h"

namespace talvon::library {

namespace {

// The layer of the current map; null when no map is loaded or the index lies
// outside its layers.
MapLayer* CurrentLayer(const Call& call, int32_t index) {
  Map* map = call.Engine().GetMap();
  return map ? map->GetLayer(index) : nullptr;
}

PartyPlace CurrentPartyPlace(const Call& call) {
  EngineAdditions* additions = call.Additions();
  return additions ? additions->GetPartyPlace() : PartyPlace();
}

}  // namespace

void ScriptExit(Call& call) {
  call.Engine().Exit();
  call.Stop();
}

void ScriptExitMessage(Call& call) {
  if (EngineAdditions* additions = call.Additions()) {
    additions->GameExitMessage(call.Text(0));
  } else {
    call.Engine().ExitMessage(call.Text(0));
  }
  call.Stop();
}

void ScriptChangeMusic(Call& call) { call.Engine().ChangeMusic(call.Text(0)); }
void ScriptPlaySound(Call& call) { call.Engine().PlaySound(call.Text(0)); }
// A ChangeMap that failed has said why there is no map; else this says it.
void ScriptMapEngine(Call& call) {
  if (!call.Engine().MapEngine()) {
    call.Engine().ExitMessage(std::string(call.Name()) + "() called when no map is loaded.  Use " +
                              EntryFor(ScriptChangeMap).name + "() first.");
  }
}
void ScriptChangeMap(Call& call) { call.Engine().ChangeMap(call.Text(0)); }

// (x, y, layer)
void ScriptGetTile(Call& call) {
  const MapLayer* layer = CurrentLayer(call, call.Int(2));
  call.ReturnInt(layer ? layer->GetTile(call.Int(0), call.Int(1)) : -1);
}

// (x, y, layer, tile)
void ScriptSetTile(Call& call) {
  if (MapLayer* layer = CurrentLayer(call, call.Int(2))) layer->SetTile(call.Int(0), call.Int(1), call.Int(3));
}

void ScriptSetColorMask(Call& call) { call.Engine().SetColorMask(call.Color(0), call.Int(1)); }
void ScriptAddFrameHook(Call& call) { call.Engine().AddFrameHook(call.Int(0), call.Text(1)); }
void ScriptRemoveFrameHook(Call& call) { call.Engine().RemoveFrameHook(call.Text(0)); }
void ScriptClearParty(Call& call) { call.Engine().ClearParty(); }
void ScriptAddPartyCharacter(Call& call) { call.Engine().AddPartyCharacter(call.Text(0)); }
void ScriptSetDoodadFrame(Call& call) { call.Engine().SetDoodadFrame(call.Int(0)); }
void ScriptSetDoodadObstructive(Call& call) { call.Engine().SetDoodadObstructive(call.Bool(0)); }

// Continues even when the calling script has an error recorded: the error
// then ends the script at the next function that looks.
void ScriptPlayAnimation(Call& call) {
  call.Engine().PlayAnimation(call.Text(0));
  call.Continue();
}

void ScriptGetPartyX(Call& call) { call.ReturnInt(CurrentPartyPlace(call).x); }
void ScriptGetPartyY(Call& call) { call.ReturnInt(CurrentPartyPlace(call).y); }
void ScriptGetPartyLayer(Call& call) { call.ReturnInt(CurrentPartyPlace(call).layer); }
void ScriptGetPartyDirection(Call& call) { call.ReturnInt(CurrentPartyPlace(call).direction); }

// (x, y, layer, direction, in_line): with in_line the followers stand in a
// line behind the leader.
void ScriptSetPartyPosition(Call& call) {
  EngineAdditions* additions = call.Additions();
  const PartyPlace place{call.Int(3), call.Int(0), call.Int(1), call.Int(2)};
  switch (additions ? additions->SetPartyPlace(place, call.Bool(4)) : PlaceRefusal::kNone) {
    case PlaceRefusal::kLayer:
      EndWith(call, "layer", std::to_string(place.layer), "the map does not have");
      break;
    case PlaceRefusal::kDirection:
      EndWith(call, "direction", std::to_string(place.direction), "is not 0 to 7");
      break;
    case PlaceRefusal::kNone:
      break;
  }
}

void ScriptAddRenderHook(Call& call) {
  if (EngineAdditions* additions = call.Additions()) additions->AddRenderHook(call.Text(0));
}

void ScriptRemoveRenderHook(Call& call) {
  if (EngineAdditions* additions = call.Additions()) additions->RemoveRenderHook(call.Text(0));
}

}  // namespace talvon::library
