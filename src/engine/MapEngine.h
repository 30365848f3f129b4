// The map engine: entering maps (their persons, doodads, script and music),
// the loop of 60 logic frames a second that moves the party and fires warps,
// triggers and doodads, and the frame hooks and colour mask of that loop.
// The game engine holds one and hands it the map operations of its
// interface; the party is the game engine's, placed and moved from here.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ColorMask.h"
#include "engine/EngineInterface.h"
#include "engine/FrameHooks.h"
#include "engine/GameBehaviour.h"
#include "engine/GameEnding.h"
#include "engine/GameScript.h"
#include "engine/MapObjects.h"
#include "engine/MapView.h"
#include "engine/Party.h"
#include "engine/PersonStepper.h"
#include "platform/FramePacer.h"
#include "platform/Platform.h"
#include "resources/Map.h"
#include "resources/SpritesetCache.h"

namespace talvon {

class MapEngine {
 public:
  // KEY_SPACE.
  static constexpr int32_t kDefaultTalkKey = 58;

  // `engine` receives the messages, the music and the map changes of warps
  // and is asked whether the game is ending. `ending` is asked to resume
  // when the loop starts and when a map is entered outside it, and ends the
  // game on Escape. `behaviour` (the game's catch_up_frames and
  // edges_block) is read as the loop runs.
  MapEngine(Platform& platform, EngineInterface& engine, SpritesetCache& spritesets, Party& party, ScriptMaker& scripts,
            GameEnding& ending, const GameBehaviour& behaviour);
  ~MapEngine();
  MapEngine(const MapEngine&) = delete;
  MapEngine& operator=(const MapEngine&) = delete;

  void AddFrameHook(int32_t interval, const std::string& function) { hooks_.Add(interval, function); }
  void RemoveFrameHook(const std::string& function) { hooks_.Remove(function); }
  void AddRenderHook(const std::string& function) { render_hooks_.Add(1, function); }
  void RemoveRenderHook(const std::string& function) { render_hooks_.Remove(function); }
  // The game's main script: the hooks call its functions (or, where it has
  // none of the name, the map script's), and map scripts are made seeing it.
  // Null while there is none.
  void SetGameScript(GameScript* game_script) { game_script_ = game_script; }
  // Runs the map loop until the end of the game is requested. Called again
  // while the loop runs (from a hook or a map script), it returns at once
  // and the running loop goes on; so does a game ending with its script's
  // own message. False, with nothing done, when no map is loaded and nothing
  // has said why (a ChangeMap that failed has), for the caller to say so.
  bool Run();
  // Leaves the current map and enters "maps/<name>"; an empty name only
  // leaves. A change made by the scripts it calls (LeaveMap, the new map's
  // top level, EnterMap) takes over from this one.
  void ChangeMap(const std::string& name);
  Map* GetMap() { return &map_; }
  void SetColorMask(RGBA color, int32_t milliseconds) { mask_.Set(color, milliseconds); }
  // Act on the doodad whose function is running; nothing at other times.
  void SetDoodadFrame(int32_t frame);
  void SetDoodadObstructive(bool obstructive);
  // The leader's place while a map is loaded and the party has members;
  // else all zero.
  PartyPlace GetPartyPlace() const;
  // Under the same condition, puts the party there (the followers on the
  // same spot, or with `in_line` each behind the one before); the camera
  // goes there when it is on the party. A trigger under the new place waits
  // for the leader to step onto its tile. A layer the map lacks or a
  // direction outside 0 to 7 ends the game.
  PlaceRefusal SetPartyPlace(const PartyPlace& place, bool in_line = false);

  // Draws one map frame without presenting it.
  void RenderMap() { view_.Render(ScreenPoint{camera_x_, camera_y_}, mask_.Current()); }

  bool IsMapLoaded() const { return loaded_; }
  // The file name the current map was entered by; empty without a map.
  const std::string& GetMapName() const { return map_name_; }
  // The map point at the screen's centre, as the frame is drawn.
  ScreenPoint GetCamera() const { return view_.ClampCamera(camera_x_, camera_y_); }
  ScreenPoint MapToScreen(int x, int y) const { return view_.MapToScreen(GetCamera(), x, y); }
  // The camera follows the leader (an empty name) or the person; when the
  // person goes, or the map changes, it is on the leader again.
  void AttachCamera(const std::string& person);
  // The camera stays on the point (clamped as ever) until attached again.
  void SetCameraPosition(int x, int y);
  RGBA GetColorMask() const { return mask_.Current(); }
  const MapObjects& GetObjects() const { return objects_; }
  MapObjects& GetObjects() { return objects_; }
  PersonStepper& GetPersons() { return persons_; }

  // Whether the keys walk the party (and the talk key talks); Escape and F1
  // work either way.
  void SetPartyInputLocked(bool locked) { input_locked_ = locked; }
  bool IsPartyInputLocked() const { return input_locked_; }
  // The engine key code of the talk key.
  void SetTalkKey(int32_t key) { talk_key_ = key; }
  int32_t GetTalkKey() const { return talk_key_; }

 private:
  void EnterMap(const std::string& name, uint64_t change);
  bool LoadMapScript(const std::string& map_name, uint64_t change);
  bool Superseded(uint64_t change) const { return change != changes_; }
  void CallMapScript(std::string function);
  void CallHook(const std::string& function);
  bool CallKept(const ScriptCallbackPtr& function, const std::string& person);
  void DropPersons();

  void PresentFrame(bool on_time, uint32_t now);
  void PresentCountedFrames(bool on_time);
  void DrawFrame();
  void DrawFrameRate();
  void RunFrame();
  void StepParty();
  void FollowCamera();
  bool IsOnTrigger() const;
  bool OnPartyTile(const MapEntity& entity) const;
  void Warp();
  void FireTriggers();
  void TouchDoodads();

  Platform& platform_;
  EngineInterface& engine_;
  Party& party_;
  ScriptMaker& scripts_;
  GameEnding& ending_;
  const GameBehaviour& behaviour_;
  Map map_{platform_.screen.Video()};
  MapObjects objects_;
  MapView view_;
  PersonStepper persons_;
  ColorMask mask_;
  FrameHooks hooks_;
  FrameHooks render_hooks_;  // every one with interval 1
  GameScriptPtr map_script_;
  GameScript* game_script_ = nullptr;

  bool loaded_ = false;
  std::string map_name_;
  uint64_t changes_ = 0;  // map changes begun; tells a change that a script made another
  int32_t camera_x_ = 0;  // the point the view is centred on, before clamping
  int32_t camera_y_ = 0;
  enum class CameraHold { kParty, kPerson, kScript } camera_hold_ = CameraHold::kParty;
  std::string camera_person_;
  bool input_locked_ = false;
  int32_t talk_key_ = kDefaultTalkKey;
  bool talk_held_ = false;
  bool talk_pressed_ = false;  // went down in this frame
  bool on_trigger_ = false;    // the leader stood on a trigger in the last frame
  int current_doodad_ = -1;    // whose function is running
  bool running_ = false;
  FramePacer pacer_{platform_.clock};  // the loop's frames, 60 a second

  // The frame-rate display (F1) and what it counts.
  bool show_rate_ = false;
  bool f1_held_ = false;
  int32_t frames_drawn_ = 0;
  int32_t rate_shown_ = 0;
  uint32_t last_rate_update_ = 0;
};

}  // namespace talvon
