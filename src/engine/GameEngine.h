// Runs one game: enters its directory, reads game.inf, loads the system
// resources and the main script, calls its game function, tears the game
// down and shows its exit message. Scripts reach it as the EngineInterface.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineAdditions.h"
#include "engine/EngineInterface.h"
#include "engine/GameBehaviour.h"
#include "engine/GameEnding.h"
#include "engine/GameScript.h"
#include "engine/MapEngine.h"
#include "engine/OpenSaveFiles.h"
#include "engine/Party.h"
#include "platform/Music.h"
#include "platform/Platform.h"
#include "platform/Sound.h"
#include "resources/Font.h"
#include "resources/SpritesetCache.h"
#include "resources/SystemObjects.h"
#include "resources/WindowStyle.h"

namespace talvon {

class GameEngine : public EngineInterface, public EngineAdditions {
 public:
  GameEngine(Platform& platform, const SystemPaths& system, ScriptMaker& scripts);
  ~GameEngine();
  GameEngine(const GameEngine&) = delete;
  GameEngine& operator=(const GameEngine&) = delete;

  // False when the game ended with a message of the runtime (an error)
  // rather than as it chose: with no message or with its own.
  bool RunGame(const std::string& directory);

  // EngineInterface, in slot order.
  void Exit() override;
  void ExitMessage(const std::string& message) override;
  bool IsExiting() override;
  void ChangeMusic(const std::string& name) override;
  void PlaySound(const std::string& name) override;
  ImageHandle LoadImage(const std::string& name) override;
  void SetFont(const std::string& name) override;
  Font* GetFont() override;
  void SetWindowStyle(const std::string& name) override;
  WindowStyle* GetWindowStyle() override;
  void AddFrameHook(int interval, const std::string& function) override;
  void RemoveFrameHook(const std::string& function) override;
  bool MapEngine() override;
  void ChangeMap(const std::string& name) override;
  Map* GetMap() override;
  void SetColorMask(RGBA color, int milliseconds) override;
  void SetDoodadFrame(int frame) override;
  void SetDoodadObstructive(bool obstructive) override;
  void ClearParty() override;
  void AddPartyCharacter(const std::string& spriteset) override;
  void PlayAnimation(const std::string& name) override;
  SaveFile* OpenFile(const std::string& name) override;
  void CloseFile(SaveFile* file) override;
  SystemObjects& GetSystemObjects(SystemObjects& objects) override;

  // EngineAdditions.
  void AddRenderHook(const std::string& function) override { map_engine_.AddRenderHook(function); }
  void RemoveRenderHook(const std::string& function) override { map_engine_.RemoveRenderHook(function); }
  PartyPlace GetPartyPlace() override { return map_engine_.GetPartyPlace(); }
  PlaceRefusal SetPartyPlace(const PartyPlace& place, bool in_line) override {
    return map_engine_.SetPartyPlace(place, in_line);
  }
  void GameExitMessage(const std::string& message) override { ending_.GameExitMessage(message); }
  const GameBehaviour& GetBehaviour() const override { return behaviour_; }
  talvon::MapEngine* GetMapEngine() override { return &map_engine_; }
  const Spriteset* KeepSpriteset(const std::string& name) override { return spriteset_cache_.LoadKept(name); }

  const std::string& GetExitText() const { return ending_.Message(); }

 private:
  void PlayGame();  // inside the game's directory
  bool StartGame();
  void EndGame();
  bool ShowExitMessage();
  std::string ExitScreenText() const;
  void ShowUntilKey(const std::string& text);
  void NotAvailable(const char* operation);
  void DestroyArrows();

  Platform& platform_;
  const SystemPaths& system_;
  ScriptMaker& scripts_;
  SpritesetCache spriteset_cache_{platform_.screen.Video(), platform_.files};
  ImageHandle arrow_ = nullptr;
  ImageHandle up_arrow_ = nullptr;
  ImageHandle down_arrow_ = nullptr;
  Font font_{platform_.screen.Video()};
  WindowStyle window_style_{platform_.screen.Video()};
  GameEnding ending_;
  GameScriptPtr game_script_;
  std::unique_ptr<Music> music_;
  // PlaySound fills the four slots in turn, releasing the sound it replaces.
  int next_sound_ = 0;
  std::array<std::unique_ptr<Sound>, 4> sounds_;
  // Held by the script's file objects; written first if the runtime is
  // ended while they are open.
  OpenSaveFiles save_files_{platform_.files, platform_.clock};
  // What the game's game.inf asks beyond the defaults, read as it starts.
  GameBehaviour behaviour_;
  // The map state: the party and the map engine, which places and moves it.
  Party party_{spriteset_cache_};
  talvon::MapEngine map_engine_{platform_, *this, spriteset_cache_, party_, scripts_, ending_, behaviour_};
};

}  // namespace talvon
