// Shared fixture of the map engine tests: a game directory as the working
// directory, the recording driver loaded as the screen's driver, input
// started, a clock the test drives, and an engine whose map and party
// operations reach a real MapEngine and Party, its scripts a real host (the
// rest is the FakeEngine's).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineAdditions.h"
#include "engine/MapEngine.h"
#include "engine/Party.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/host/FileSystem.h"
#include "resources/SpritesetCache.h"
#include "script/ScriptContext.h"
#include "script/ScriptTest.h"
#include "support/FakeEngine.h"
#include "support/MapGameWriter.h"
#include "support/RecordingDriver.h"
#include "support/TempDir.h"

namespace talvon::test {

// Engine key codes the tests press besides the arrows.
constexpr int kKeyEscape = 1;
constexpr int kKeyF1 = 2;

class MapTestEngine : public FakeEngine, public EngineAdditions {
 public:
  explicit MapTestEngine(Platform& platform) : platform(platform) {}

  void AddFrameHook(int32_t interval, const std::string& function) override {
    map_engine.AddFrameHook(interval, function);
  }
  void RemoveFrameHook(const std::string& function) override { map_engine.RemoveFrameHook(function); }
  bool MapEngine() override { return map_engine.Run(); }
  void ChangeMap(const std::string& name) override {
    FakeEngine::ChangeMap(name);  // logged
    map_engine.ChangeMap(name);
  }
  Map* GetMap() override { return map_engine.GetMap(); }
  void SetColorMask(RGBA color, int32_t milliseconds) override { map_engine.SetColorMask(color, milliseconds); }
  void SetDoodadFrame(int32_t frame) override { map_engine.SetDoodadFrame(frame); }
  void SetDoodadObstructive(bool obstructive) override { map_engine.SetDoodadObstructive(obstructive); }
  void ClearParty() override { party.Clear(); }
  void AddPartyCharacter(const std::string& name) override {
    if (!party.AddCharacter(name)) CouldNotLoad(name);
  }

  void AddRenderHook(const std::string& function) override { map_engine.AddRenderHook(function); }
  void RemoveRenderHook(const std::string& function) override { map_engine.RemoveRenderHook(function); }
  PartyPlace GetPartyPlace() override { return map_engine.GetPartyPlace(); }
  PlaceRefusal SetPartyPlace(const PartyPlace& place, bool in_line) override {
    return map_engine.SetPartyPlace(place, in_line);
  }
  void GameExitMessage(const std::string& message) override { ending.GameExitMessage(message); }
  const GameBehaviour& GetBehaviour() const override { return behaviour; }
  talvon::MapEngine* GetMapEngine() override { return &map_engine; }
  const Spriteset* KeepSpriteset(const std::string& name) override { return spritesets.LoadKept(name); }

  Platform& platform;
  GameBehaviour behaviour;  // a test sets what a game.inf would
  SpritesetCache spritesets{platform.screen.Video(), platform.files};
  Party party{spritesets};
  ScriptHost scripts{platform};
  talvon::MapEngine map_engine{platform, *this, spritesets, party, scripts, ending, behaviour};
};

class MapEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = host::GetCurrentDirectory();
    host::SetCurrentDirectory(dir_.Path());
    StartEvents(platform_.window);
    ASSERT_TRUE(screen_.Load());
    platform_.input.Init(settings_);
    WriteSpriteset("hero.rss", CharacterSpriteset());
  }
  void TearDown() override {
    game_script_.reset();
    engine_.reset();
    host::SetCurrentDirectory(old_cwd_);
  }

  // Lets go of every key and empties the key queue.
  void Release() {
    Input& input = platform_.input;
    for (int code = 1; code <= kKeyLeft; ++code) input.OnKeyUp(VirtualKeyOf(code));
    input.ClearKeyQueue();
    input.Update();
  }
  void Hold(int engine_code) { platform_.input.OnKeyDown(VirtualKeyOf(engine_code)); }

  void WriteMap(const std::string& name, const MapFixture& map) const {
    dir_.Write("maps/" + name, AsBytes(EncodeMap(map)));
  }
  void WriteSpriteset(const std::string& name, const SpritesetFixture& spriteset) const {
    dir_.Write("spritesets/" + name, AsBytes(EncodeSpriteset(spriteset)));
  }
  void WriteScript(const std::string& name, const std::string& source) const { dir_.Write("scripts/" + name, source); }

  // Loads the game script; `frames` counts the map engine's frames, and
  // Exit ends the loop once `stop_after` of them have run (0: never).
  void LoadGameScript(int stop_after, const std::string& more = "") {
    WriteScript("game.js", "var frames = 0;\nfunction count() { ++frames; if (frames == " + std::to_string(stop_after) +
                               ") Exit(); }\n" + more);
    game_script_ = ScriptContext::Create(engine().scripts, engine());
    ASSERT_TRUE(game_script_->LoadScript("scripts/game.js"));
    engine().map_engine.SetGameScript(game_script_.get());
    if (counting_) return;
    engine().AddFrameHook(1, "count");  // once: later scripts bring their own count
    counting_ = true;
  }
  // Runs the map engine for `frames` frames (the first frame hook counts
  // them); the game may go on afterwards, as a test that enters another map
  // wants.
  void RunFrames(int frames, const std::string& more_game_script = "") {
    LoadGameScript(frames, more_game_script);
    TestClock clock(platform_.clock, 100000, 1);  // waits end without sleeping
    engine().MapEngine();
    engine().ending.ClearRequest();
  }
  std::string GameEval(const std::string& expression) { return EvalText(*game_script_, expression); }

  MapTestEngine& engine() { return *engine_; }
  talvon::MapEngine& map_engine() { return engine_->map_engine; }
  Party& party() { return engine_->party; }
  const PartyPlace& place() { return engine_->party.Place(); }

  Platform platform_;
  TempDir dir_;
  RecordingScreen screen_{platform_};
  RecordingDriver& driver_ = screen_;
  EngineSettings settings_;
  std::unique_ptr<MapTestEngine> engine_ = std::make_unique<MapTestEngine>(platform_);
  ScriptContextPtr game_script_;

 private:
  bool counting_ = false;
  std::string old_cwd_;
};

}  // namespace talvon::test
