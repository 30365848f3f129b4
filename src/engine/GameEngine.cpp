#include "engine/GameEngine.h"

#include <cstdio>

#include "engine/GamePaths.h"
#include "engine/SaveFile.h"
#include "platform/ConfigFile.h"
#include "platform/Input.h"
#include "platform/MessagePump.h"
#include "platform/Screen.h"
#include "platform/StillScreen.h"
#include "platform/VideoDriver.h"
#include "platform/host/Clock.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"
#include "platform/host/Terminal.h"
#include "platform/host/Window.h"
#include "resources/FlicPlayer.h"
#include "resources/Image32.h"
#include "resources/SystemObjects.h"

namespace talvon {
namespace {

void DestroyImage(const VideoDriver& video, ImageHandle& image) {
  if (image && video.DestroyImage) video.DestroyImage(image);
  image = nullptr;
}

}  // namespace

GameEngine::GameEngine(Platform& platform, const SystemPaths& system, ScriptMaker& scripts)
    : platform_(platform), system_(system), scripts_(scripts) {}

GameEngine::~GameEngine() = default;

// The game reaches its own files only, by the path it was found under (so
// that a game linked into games/ still finds system/ beside games/).
bool GameEngine::RunGame(const std::string& directory) {
  const host::GameConfinement confinement(platform_.files, host::ResolvePath(directory));
  if (confinement.ArchiveError().empty()) {
    platform_.directories.Enter(directory);
    PlayGame();
    platform_.directories.Leave();
  } else {
    ExitMessage("Error: Could not open the game archive '" + directory + "': " + confinement.ArchiveError());
  }
  return ShowExitMessage();
}

// While the game runs, the Alt+F4 exit writes its open save files and the
// pump the ones due.
void GameEngine::PlayGame() {
  platform_.pump.SetExitHook([this] { save_files_.WriteChanged(); });
  platform_.pump.SetPumpHook([this] { save_files_.WriteDue(); });
  // A failed start is torn down like a finished game, so that the browser
  // and the next game find the screen at 320 x 240 with nothing left over.
  if (StartGame() && !ending_.IsRequested() && !game_script_->CallFunction("game")) {
    ExitMessage("Error: Game script did not contain the function 'game'");
  }
  EndGame();
  platform_.pump.SetPumpHook(nullptr);
  platform_.pump.SetExitHook(nullptr);
}

bool GameEngine::StartGame() {
  std::string script;
  int width = 320;
  int height = 240;
  ConfigFile inf;
  inf.Load(platform_.files.OpenForReading("game.inf"));
  inf.ReadString("", "script", script, 512, "");
  inf.ReadInt("", "screen_width", width, 320);
  inf.ReadInt("", "screen_height", height, 240);
  behaviour_ = ReadGameBehaviour(inf);
  platform_.input.LatchTaps(behaviour_.latch_taps);
  // Refused before the switch: a size the driver can't open would end the runtime.
  if (!IsScreenSizeSupported(width, height)) {
    ExitMessage("Error: Invalid screen size " + std::to_string(width) + " x " + std::to_string(height) +
                " in game.inf");
    return false;
  }
  platform_.screen.SwitchResolution(width, height);
  font_.Load(platform_.files, system_.font);
  window_style_.Load(platform_.files, system_.window_style);
  arrow_ = LoadImageHandle(platform_.screen.Video(), platform_.files, system_.arrow);
  up_arrow_ = LoadImageHandle(platform_.screen.Video(), platform_.files, system_.up_arrow);
  down_arrow_ = LoadImageHandle(platform_.screen.Video(), platform_.files, system_.down_arrow);
  game_script_ = scripts_.MakeScript(*this, nullptr);
  map_engine_.SetGameScript(game_script_.get());  // its top level may enter a map
  if (game_script_->LoadScript(GamePath("scripts", script))) return true;
  map_engine_.SetGameScript(nullptr);
  game_script_.reset();
  // A top level that called Exit or ExitMessage stopped itself: that is the
  // game ending, not a script that failed to load.
  if (!ending_.IsRequested()) ExitMessage(Quoted("Error: Could not load game script '%s'", script));
  return false;
}

void GameEngine::EndGame() {
  platform_.input.LatchTaps(false);  // the exit message, the browser and the next game start without
  DestroyArrows();
  ClearParty();
  ChangeMap("");
  spriteset_cache_.ReleaseKept();
  ChangeMusic("");
  platform_.screen.SwitchResolution(320, 240);
  platform_.screen.ClipToScreen();  // a game's clipping must not cut the exit message or the browser
  map_engine_.SetGameScript(nullptr);
  game_script_.reset();  // finalises the script's objects: open files are written now
  save_files_.WriteChanged();
}

// True when the game ended as it chose. A message stays to be shown even
// when a map played on after it.
bool GameEngine::ShowExitMessage() {
  font_.Load(platform_.files, system_.font);
  const bool with_message = ending_.HasMessage();
  if (with_message) {
    host::PrintForTerminal(stderr, ending_.Message() + "\n");
    // Headless, no key could end the screen: standard error is all there is.
    if (!platform_.options.headless) ShowUntilKey(ExitScreenText());
    ending_.ClearRequest();
  }
  platform_.input.WaitForKeyRelease();
  return !with_message || ending_.IsOwnMessage();
}

// With --debug a script error keeps its stack on screen below the message.
std::string GameEngine::ExitScreenText() const {
  const ScriptFailure* failure = scripts_.LastFailure();
  const std::string& message = ending_.Message();
  const bool failed_here = failure && failure->text == message && !failure->stack.empty();
  return platform_.options.debug && failed_here ? message + "\n" + failure->stack : message;
}

void GameEngine::ShowUntilKey(const std::string& text) {
  Screen& screen = platform_.screen;
  Input& input = platform_.input;
  input.WaitForKeyRelease();
  input.ClearKeyQueue();  // only a key pressed from now on ends the screen
  for (;;) {
    screen.Clear();
    font_.DrawTextBox(0, 0, screen.Width(), screen.Height(), 0, text);
    screen.Flip();
    input.Update();
    // A key pressed and released while the screen slept shows only in the queue.
    if (input.IsAnyKeyPressed() || input.AreKeysLeft()) break;
    WaitAfterStillFrame(platform_.clock, platform_.window, platform_.clock.GetTime());
  }
}

void GameEngine::DestroyArrows() {
  DestroyImage(platform_.screen.Video(), arrow_);
  DestroyImage(platform_.screen.Video(), up_arrow_);
  DestroyImage(platform_.screen.Video(), down_arrow_);
}

void GameEngine::NotAvailable(const char* operation) {
  ExitMessage(std::string("Error: ") + operation + " is not available yet");
}

void GameEngine::Exit() { ending_.Exit(); }
void GameEngine::ExitMessage(const std::string& message) { ending_.ExitMessage(message); }
bool GameEngine::IsExiting() { return ending_.IsRequested(); }

void GameEngine::ChangeMusic(const std::string& name) {
  music_.reset();  // stops it first
  if (name.empty()) return;
  music_ = Music::Load(platform_.music, platform_.files, GamePath("music", name));
  if (music_) {
    music_->Play();
  } else {
    ExitMessage(Quoted("Error: Could not load song '%s'", name));
  }
}

void GameEngine::PlaySound(const std::string& name) {
  if (name.empty()) {
    for (auto& sound : sounds_) sound.reset();
    next_sound_ = 0;
    return;
  }
  std::unique_ptr<Sound>& slot = sounds_[next_sound_];
  slot.reset();
  slot = Sound::Load(platform_.audio, platform_.files, GamePath("sounds", name));
  if (!slot) {
    ExitMessage(Quoted("Error: Could not load sound effect '%s'", name));
    return;
  }
  slot->Start();
  next_sound_ = (next_sound_ + 1) % static_cast<int>(sounds_.size());
}

ImageHandle GameEngine::LoadImage(const std::string& name) {
  ImageHandle image = LoadImageHandle(platform_.screen.Video(), platform_.files, GamePath("images", name));
  if (!image) ExitMessage(Quoted("Could not load image '%s'", name));
  return image;
}

void GameEngine::SetFont(const std::string& name) {
  if (!font_.Load(platform_.files, GamePath("fonts", name)))
    ExitMessage(Quoted("Error: Could not load font '%s'", name));
}

Font* GameEngine::GetFont() { return &font_; }

void GameEngine::SetWindowStyle(const std::string& name) {
  if (!window_style_.Load(platform_.files, GamePath("windowstyles", name)))
    ExitMessage(Quoted("Error: Could not load window style '%s'", name));
}

WindowStyle* GameEngine::GetWindowStyle() { return &window_style_; }

void GameEngine::AddFrameHook(int interval, const std::string& function) {
  map_engine_.AddFrameHook(interval, function);
}

void GameEngine::RemoveFrameHook(const std::string& function) { map_engine_.RemoveFrameHook(function); }
bool GameEngine::MapEngine() { return map_engine_.Run(); }
void GameEngine::ChangeMap(const std::string& name) { map_engine_.ChangeMap(name); }
Map* GameEngine::GetMap() { return map_engine_.GetMap(); }
void GameEngine::SetColorMask(RGBA color, int milliseconds) { map_engine_.SetColorMask(color, milliseconds); }
void GameEngine::SetDoodadFrame(int frame) { map_engine_.SetDoodadFrame(frame); }
void GameEngine::SetDoodadObstructive(bool obstructive) { map_engine_.SetDoodadObstructive(obstructive); }
void GameEngine::ClearParty() { party_.Clear(); }

void GameEngine::AddPartyCharacter(const std::string& spriteset) {
  if (!party_.AddCharacter(spriteset)) ExitMessage(Quoted("Error: Could not load '%s'", spriteset));
}

void GameEngine::PlayAnimation(const std::string& name) {
  if (!PlayFlic(platform_, GamePath("anim", name))) ExitMessage(Quoted("Could not load animation '%s'", name));
}

SaveFile* GameEngine::OpenFile(const std::string& name) { return save_files_.Open(name); }

void GameEngine::CloseFile(SaveFile* file) { save_files_.Close(file); }

SystemObjects& GameEngine::GetSystemObjects(SystemObjects& objects) {
  objects = SystemObjects{&font_, &window_style_, arrow_, up_arrow_, down_arrow_, behaviour_.menu_wrap};
  return objects;
}

}  // namespace talvon
