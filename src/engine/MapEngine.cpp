#include "engine/MapEngine.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Collision.h"
#include "engine/GamePaths.h"
#include "platform/DueWork.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/host/Clock.h"
#include "resources/Font.h"

namespace talvon {
namespace {

// The map's logic frames a second.
constexpr int32_t kFramesPerSecond = 60;
constexpr uint32_t kRateUpdateMs = 1000;

constexpr int kKeyEscape = 1;
constexpr int kKeyF1 = 2;

// The cell of a map coordinate. Rounding down keeps a position left of or
// above the map off its first column and row.
int64_t CellOf(int64_t coordinate, int64_t size) {
  return coordinate >= 0 ? coordinate / size : -((-coordinate + size - 1) / size);
}

}  // namespace

MapEngine::MapEngine(Platform& platform, EngineInterface& engine, SpritesetCache& spritesets, Party& party,
                     ScriptMaker& scripts, GameEnding& ending, const GameBehaviour& behaviour)
    : platform_(platform),
      engine_(engine),
      party_(party),
      scripts_(scripts),
      ending_(ending),
      behaviour_(behaviour),
      objects_(spritesets),
      view_(platform.screen, map_, party, objects_),
      persons_(map_, objects_, party, behaviour) {}

MapEngine::~MapEngine() = default;

void MapEngine::SetDoodadFrame(int32_t frame) {
  std::vector<MapDoodad>& doodads = objects_.Doodads();
  if (current_doodad_ >= 0 && static_cast<size_t>(current_doodad_) < doodads.size()) {
    doodads[current_doodad_].frame = frame;
  }
}

void MapEngine::SetDoodadObstructive(bool obstructive) {
  std::vector<MapDoodad>& doodads = objects_.Doodads();
  if (current_doodad_ >= 0 && static_cast<size_t>(current_doodad_) < doodads.size()) {
    doodads[current_doodad_].obstructive = obstructive;
  }
}

PartyPlace MapEngine::GetPartyPlace() const { return loaded_ && party_.Leader() ? party_.Place() : PartyPlace(); }

PlaceRefusal MapEngine::SetPartyPlace(const PartyPlace& place, bool in_line) {
  if (!loaded_ || !party_.Leader()) return PlaceRefusal::kNone;
  if (!map_.GetLayer(place.layer)) return PlaceRefusal::kLayer;
  if (place.direction < 0 || place.direction > 7) return PlaceRefusal::kDirection;
  if (in_line) {
    party_.PlaceInLine(place);
  } else {
    party_.PlaceAt(place);
  }
  on_trigger_ = IsOnTrigger();
  if (camera_hold_ == CameraHold::kParty) {
    camera_x_ = place.x;
    camera_y_ = place.y;
  }
  return PlaceRefusal::kNone;
}

void MapEngine::AttachCamera(const std::string& person) {
  camera_hold_ = person.empty() ? CameraHold::kParty : CameraHold::kPerson;
  camera_person_ = person;
  FollowCamera();
}

void MapEngine::SetCameraPosition(int x, int y) {
  camera_hold_ = CameraHold::kScript;
  camera_x_ = x;
  camera_y_ = y;
}

// On the leader, or the person it is attached to while there is one.
void MapEngine::FollowCamera() {
  if (camera_hold_ == CameraHold::kScript) return;
  const MapPerson* person = camera_hold_ == CameraHold::kPerson ? objects_.FindPerson(camera_person_) : nullptr;
  if (camera_hold_ == CameraHold::kPerson && !person) camera_hold_ = CameraHold::kParty;
  const PartyPlace& place = person ? person->place : party_.Place();
  camera_x_ = place.x;
  camera_y_ = place.y;
}

// The name is a copy: the call may change the map, and with it the entity
// that named the function.
void MapEngine::CallMapScript(std::string function) {
  if (map_script_) map_script_->CallFunction(function);
}

// The main script's function of the name, as hooks always called; one it
// lacks is the current map script's, so a map script can hook its own.
void MapEngine::CallHook(const std::string& function) {
  if (game_script_ && game_script_->CallFunction(function)) return;
  CallMapScript(function);
}

// A function of a script the engine no longer runs (one a superseded map
// script kept making) is not called. False when the call changed the map.
bool MapEngine::CallKept(const ScriptCallbackPtr& function, const std::string& person) {
  const GameScript* owner = function->Owner();
  if (!owner || (owner != map_script_.get() && owner != game_script_)) return true;
  const uint64_t change = changes_;
  function->Call(person);
  return !Superseded(change);
}

// The persons of the map and the functions the party's commands hold go
// with the map, before its script: they may hold the last use of it.
void MapEngine::DropPersons() {
  persons_.DropFunctions();
  objects_.Release();
  camera_hold_ = CameraHold::kParty;
}

void MapEngine::ChangeMap(const std::string& name) {
  // A game whose map ended by Escape or Exit plays on when it enters a map
  // again (its title's "new game"), as when it runs the loop again; so does
  // one whose script went on after a failure.
  if (!running_ && !name.empty()) ending_.Resume();
  const uint64_t change = ++changes_;
  DropPersons();
  current_doodad_ = -1;
  if (loaded_) {
    loaded_ = false;  // a change that LeaveMap makes does not leave this map again
    CallMapScript("LeaveMap");
    if (Superseded(change)) return;
    DropPersons();        // what LeaveMap made
    map_script_.reset();  // the script host puts this off while a function of it runs
  }
  map_name_.clear();
  if (!name.empty()) EnterMap(name, change);
}

void MapEngine::EnterMap(const std::string& name, uint64_t change) {
  if (!map_.Load(platform_.files, GamePath("maps", name))) {
    engine_.ExitMessage(Quoted("Error: Could not load map '%s'", name));
    return;
  }
  if (map_.GetStartLayer() >= map_.GetLayerCount()) engine_.ExitMessage("Map has invalid start layer");
  map_name_ = name;
  party_.PlaceAt(PartyPlace{map_.GetStartDirection(), map_.GetStartX(), map_.GetStartY(), map_.GetStartLayer()});
  camera_x_ = map_.GetStartX();
  camera_y_ = map_.GetStartY();
  engine_.ChangeMusic(map_.GetMusic());
  if (engine_.IsExiting()) return;
  std::string failed;
  if (!objects_.Load(map_, failed)) {
    objects_.Release();
    engine_.ExitMessage(Quoted("Error: Cannot load spriteset '%s'", failed));
    return;
  }
  if (!LoadMapScript(name, change)) return;
  loaded_ = true;  // before EnterMap, so that a change it makes leaves this map first
  CallMapScript("EnterMap");
}

bool MapEngine::LoadMapScript(const std::string& map_name, uint64_t change) {
  map_script_.reset();  // one left by a change cut short belongs to no map now
  const std::string script = map_.GetScript();
  if (script.empty()) return true;
  map_script_ = scripts_.MakeScript(engine_, game_script_);
  const bool loaded = map_script_->LoadScript(GamePath("scripts", script));
  if (Superseded(change)) return false;  // its top level changed the map
  if (!loaded) {
    map_script_.reset();
    engine_.ExitMessage(Quoted("Error: Could not load script '%s' in map '%s'", {script, map_name}));
    return false;
  }
  if (!engine_.IsExiting()) return true;
  map_script_.reset();
  return false;
}

bool MapEngine::Run() {
  if (running_ || !ending_.Resume()) return true;
  if (!loaded_) {
    // A ChangeMap that failed has said why; "no map" would hide it.
    if (!ending_.HasMessage()) return false;
    ending_.RequestEnd();
    return true;
  }
  running_ = true;
  show_rate_ = f1_held_ = false;
  frames_drawn_ = rate_shown_ = 0;
  last_rate_update_ = 0;
  // Each frame falls due a frame after the last one, so that a late loop
  // runs the frames it missed (a hook held it in a dialog), unless the
  // game's catch_up_frames starts the schedule again.
  pacer_.Start(kFramesPerSecond);
  const FrameLoop frames(platform_.due_work);
  do {
    const uint32_t now = platform_.clock.GetTime();
    PresentFrame(pacer_.CheckFrame(now, behaviour_.catch_up_frames), now);
    pacer_.NextFrame();
    platform_.due_work.RunFrame();  // a skipped frame flips nothing, and scripts still run each frame
    RunFrame();
  } while (!engine_.IsExiting());
  running_ = false;
  while (platform_.input.AreKeysLeft()) platform_.input.GetKey();
  return true;
}

// Draws the frame unless it is late (at most FramePacer::kMaxFramesSkipped
// in a row go undrawn), then sleeps until it falls due; `now` is the time it
// was checked at.
void MapEngine::PresentFrame(bool on_time, uint32_t now) {
  if (show_rate_) {
    PresentCountedFrames(on_time);
    return;
  }
  if (!pacer_.Presents(on_time)) return;
  DrawFrame();
  platform_.screen.Flip();
  pacer_.WaitForFrame(now);
}

// With the frame rate shown, draws as many frames as fit before the frame
// falls due, and shows how many it drew in the last second.
void MapEngine::PresentCountedFrames(bool on_time) {
  if (pacer_.Presents(on_time)) {
    do {
      DrawFrame();
      DrawFrameRate();
      platform_.screen.Flip();
      ++frames_drawn_;
    } while (pacer_.IsAhead(platform_.clock.GetTime()));
  }
  const uint32_t clock = platform_.clock.GetTime();
  if (clock - last_rate_update_ > kRateUpdateMs) {
    last_rate_update_ = clock;
    rate_shown_ = frames_drawn_;
    frames_drawn_ = 0;
  }
}

// The map with the render hooks' drawing over it.
void MapEngine::DrawFrame() {
  RenderMap();
  render_hooks_.Run([this](const std::string& function) { CallHook(function); });
}

// In the game's current font, white on a black shadow; the font keeps white.
void MapEngine::DrawFrameRate() {
  Font* font = engine_.GetFont();
  if (!font) return;
  const std::string text = std::to_string(rate_shown_) + "/60";
  font->SetColor(kOpaqueBlack);
  font->DrawText(1, 1, text);
  font->SetColor(kOpaqueWhite);
  font->DrawText(0, 0, text);
}

void MapEngine::RunFrame() {
  hooks_.Run([this](const std::string& function) { CallHook(function); });
  map_.UpdateAnimation();
  mask_.Step();
  const PersonStepper::Caller call = [this](const ScriptCallbackPtr& function, const std::string& person) {
    return CallKept(function, person);
  };
  StepParty();
  bool party_moved = false;
  const bool going_on = persons_.StepPartyCommands(call, party_moved) && persons_.StepPersons(call);
  FollowCamera();
  Warp();
  FireTriggers();
  TouchDoodads();
  if (going_on) persons_.Activate(talk_pressed_, call);
}

// Keys (and the joystick, which reports as the arrow keys) move the party a
// pixel per axis; Escape ends the game once the frame is over.
void MapEngine::StepParty() {
  Input& input = platform_.input;
  input.Update();
  const bool f1 = input.IsKeyPressed(kKeyF1);
  if (f1 && !f1_held_) show_rate_ = !show_rate_;
  f1_held_ = f1;
  const int dx = int{input.IsKeyPressed(kKeyRight)} - int{input.IsKeyPressed(kKeyLeft)};
  const int dy = int{input.IsKeyPressed(kKeyDown)} - int{input.IsKeyPressed(kKeyUp)};
  // A message given before (a failure the script went on after) stays.
  if (input.IsKeyPressed(kKeyEscape)) ending_.RequestEnd();
  // Read only where someone listens: every read pumps the window's messages,
  // and a map without talkers must read the keys as it always has.
  const bool talk = persons_.HasTalkers() && input.IsKeyPressed(talk_key_);
  talk_pressed_ = talk && !talk_held_ && !input_locked_;
  talk_held_ = talk;
  // The party's commands, while it has some, walk it instead of the keys.
  if (input_locked_ || !persons_.PartyCommands().IsEmpty()) return;
  party_.Walk(dx, dy, [this](const Spriteset& spriteset, int x, int y, int layer) {
    return persons_.IsPartyObstructed(spriteset, x, y, layer);
  });
}

bool MapEngine::IsOnTrigger() const {
  for (int i = 0; i < map_.GetEntityCount(); ++i) {
    const MapEntity& entity = *map_.GetEntity(i);
    if (entity.kind == MapEntity::kTrigger && OnPartyTile(entity)) return true;
  }
  return false;
}

bool MapEngine::OnPartyTile(const MapEntity& entity) const {
  const PartyPlace& party = party_.Place();
  const int64_t tw = std::max(map_.GetTileset().GetTileWidth(), 1);
  const int64_t th = std::max(map_.GetTileset().GetTileHeight(), 1);
  return entity.layer == party.layer && CellOf(entity.x, tw) == CellOf(party.x, tw) &&
         CellOf(entity.y, th) == CellOf(party.y, th);
}

// The entities are read again at every index: a warp loads another map, and
// the search goes on over its entities. The fades show the render hooks'
// drawing too, so a HUD fades with the map.
void MapEngine::Warp() {
  for (int i = 0; i < map_.GetEntityCount(); ++i) {
    const MapEntity& entity = *map_.GetEntity(i);
    if (entity.kind != MapEntity::kWarp || !OnPartyTile(entity)) continue;
    const WarpEntity& warp = static_cast<const WarpEntity&>(entity);
    const std::string destination = warp.destination_map;
    const uint32_t fade = static_cast<uint32_t>(std::max(warp.fade_duration, 0));
    DrawFrame();
    platform_.screen.FadeOut(fade);
    engine_.ChangeMap(destination);
    DrawFrame();
    platform_.screen.FadeIn(fade);
  }
}

// A trigger fires when the leader steps onto its tile from a tile without
// one; every trigger on that tile fires.
void MapEngine::FireTriggers() {
  const bool was_on = on_trigger_;
  bool on = false;
  for (int i = 0; i < map_.GetEntityCount(); ++i) {
    const MapEntity& entity = *map_.GetEntity(i);
    if (entity.kind != MapEntity::kTrigger || !OnPartyTile(entity)) continue;
    on = true;
    if (!was_on) CallMapScript(static_cast<const TriggerEntity&>(entity).function);
  }
  on_trigger_ = on;
}

// A doodad of activation 1 is touched, every frame, while one of eight
// points around the leader (just beyond its base) lies in the doodad's box.
void MapEngine::TouchDoodads() {
  const auto points = TouchPoints(party_.Leader(), party_.Place().x, party_.Place().y);
  const std::vector<MapDoodad>& doodads = objects_.Doodads();
  for (size_t i = 0; i < doodads.size(); ++i) {
    if (doodads[i].entity->activation != 1) continue;
    const PixelBox box = MapObjects::BoxOf(doodads[i]);
    if (std::none_of(points.begin(), points.end(), [&](const auto& p) { return box.Contains(p[0], p[1]); })) continue;
    current_doodad_ = static_cast<int>(i);
    CallMapScript(doodads[i].entity->function);
    current_doodad_ = -1;
  }
}

}  // namespace talvon
