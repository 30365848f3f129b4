// An EngineInterface for tests and benchmarks that records what scripts ask
// of the game: the exit requests and the exit message. While it exists it is
// CurrentEngine.
#pragma once

#include <string>

#include "engine/EngineInterface.h"

namespace talvon {

class FakeEngine : public EngineInterface {
 public:
  FakeEngine() : previous_(CurrentEngine) { CurrentEngine = this; }
  ~FakeEngine() override { CurrentEngine = previous_; }
  FakeEngine(const FakeEngine&) = delete;
  FakeEngine& operator=(const FakeEngine&) = delete;

  void Exit() override { exiting = true; }
  void ExitMessage(const std::string& message) override {
    exiting = true;
    exitMessage = message;
    ++exitMessageCount;
  }
  bool IsExiting() override { return exiting; }
  void ChangeMusic(const std::string&) override {}
  void PlaySound(const std::string&) override {}
  ImageHandle LoadImage(const std::string&) override { return nullptr; }
  void SetFont(const std::string&) override {}
  Font* GetFont() override { return nullptr; }
  void SetWindowStyle(const std::string&) override {}
  WindowStyle* GetWindowStyle() override { return nullptr; }
  void AddFrameHook(int32_t, const std::string&) override {}
  void RemoveFrameHook(const std::string&) override {}
  void MapEngine() override {}
  void ChangeMap(const std::string&) override {}
  Map* GetMap() override { return nullptr; }
  void SetColorMask(RGBA, int32_t) override {}
  void SetDoodadFrame(int32_t) override {}
  void SetDoodadObstructive(bool) override {}
  void ClearParty() override {}
  void AddPartyCharacter(const std::string&) override {}
  void PlayAnimation(const std::string&) override {}
  SaveFile* OpenFile(const std::string&) override { return nullptr; }
  void CloseFile(SaveFile*) override {}
  SystemObjects& GetSystemObjects(SystemObjects& objects) override { return objects; }

  bool exiting = false;
  std::string exitMessage;
  int exitMessageCount = 0;

 private:
  EngineInterface* previous_;
};

}  // namespace talvon
