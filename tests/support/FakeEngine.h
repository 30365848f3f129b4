// An EngineInterface for tests and benchmarks that records what scripts ask
// of the game; a script made for it (ScriptContext::Create) acts on it.
//
// Every operation a script function hands on is logged in `calls` as
// "Name(arguments)", e.g. "AddFrameHook(3, tick)" or "SetColorMask(1 2 3 4, 500)".
// The game's end is the game engine's own GameEnding, and ExitMessage counts
// its calls. A file that can't be loaded ends the game with a message of
// this fake's: SetFont and SetWindowStyle of a name beginning with "missing",
// and LoadImage when it has no `image` to hand out (it hands it out once)
// report "FakeEngine could not load '<name>'". The font, window style,
// arrows and map are the test's own (null: none); menus borrow the font,
// window style and arrows as they are at each execution. OpenFile hands out
// `file` (once; null refuses).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineInterface.h"
#include "engine/GameEnding.h"
#include "resources/SystemObjects.h"

namespace talvon {

class FakeEngine : public EngineInterface {
 public:
  FakeEngine() = default;
  FakeEngine(const FakeEngine&) = delete;
  FakeEngine& operator=(const FakeEngine&) = delete;

  void Exit() override { ending.Exit(); }
  void ExitMessage(const std::string& message) override {
    ending.ExitMessage(message);
    ++exitMessageCount;
  }
  bool IsExiting() override { return ending.IsRequested(); }
  void ChangeMusic(const std::string& name) override { Log("ChangeMusic(" + name + ")"); }
  void PlaySound(const std::string& name) override { Log("PlaySound(" + name + ")"); }
  ImageHandle LoadImage(const std::string& name) override {
    Log("LoadImage(" + name + ")");
    ImageHandle loaded = image;
    image = nullptr;
    if (!loaded) CouldNotLoad(name);
    return loaded;
  }
  void SetFont(const std::string& name) override {
    Log("SetFont(" + name + ")");
    if (IsMissing(name)) CouldNotLoad(name);
  }
  Font* GetFont() override { return font; }
  void SetWindowStyle(const std::string& name) override {
    Log("SetWindowStyle(" + name + ")");
    if (IsMissing(name)) CouldNotLoad(name);
  }
  WindowStyle* GetWindowStyle() override { return windowStyle; }
  void AddFrameHook(int32_t interval, const std::string& name) override {
    Log("AddFrameHook(" + std::to_string(interval) + ", " + name + ")");
  }
  void RemoveFrameHook(const std::string& name) override { Log("RemoveFrameHook(" + name + ")"); }
  bool MapEngine() override {
    Log("MapEngine()");
    if (duringMapEngine) duringMapEngine();
    return true;
  }
  void ChangeMap(const std::string& name) override { Log("ChangeMap(" + name + ")"); }
  Map* GetMap() override { return map; }
  void SetColorMask(RGBA c, int32_t milliseconds) override {
    Log("SetColorMask(" + std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue) + " " +
        std::to_string(c.alpha) + ", " + std::to_string(milliseconds) + ")");
  }
  void SetDoodadFrame(int32_t frame) override { Log("SetDoodadFrame(" + std::to_string(frame) + ")"); }
  void SetDoodadObstructive(bool obstructive) override {
    Log(std::string("SetDoodadObstructive(") + (obstructive ? "true" : "false") + ")");
  }
  void ClearParty() override { Log("ClearParty()"); }
  void AddPartyCharacter(const std::string& name) override { Log("AddPartyCharacter(" + name + ")"); }
  void PlayAnimation(const std::string& name) override { Log("PlayAnimation(" + name + ")"); }
  SaveFile* OpenFile(const std::string& name) override {
    Log("OpenFile(" + name + ")");
    SaveFile* opened = file;
    file = nullptr;
    return opened;
  }
  void CloseFile(SaveFile*) override { Log("CloseFile()"); }
  SystemObjects& GetSystemObjects(SystemObjects& objects) override {
    objects = SystemObjects{font, windowStyle, arrows[0], arrows[1], arrows[2]};
    return objects;
  }

  // Ends the game with this fake's message for a file it could not load.
  void CouldNotLoad(const std::string& name) { ExitMessage("FakeEngine could not load '" + name + "'"); }

  GameEnding ending;  // how the game ends, for a map engine over this engine too
  int exitMessageCount = 0;
  std::vector<std::string> calls;

  Font* font = nullptr;
  WindowStyle* windowStyle = nullptr;
  Map* map = nullptr;
  ImageHandle image = nullptr;  // owned by the caller of LoadImage once handed out
  ImageHandle arrows[3] = {};   // arrow, up arrow, down arrow, lent to menus as they are
  SaveFile* file = nullptr;
  std::function<void()> duringMapEngine;  // runs inside MapEngine, as the map engine's callbacks do

 private:
  static bool IsMissing(const std::string& name) { return name.rfind("missing", 0) == 0; }
  void Log(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace talvon
