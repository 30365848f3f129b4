// The operations through which scripts reach their game, in their fixed slot
// order. Each script is made for one engine (ScriptMaker), which it reaches
// through them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/VideoDriverInterface.h"

namespace talvon {

class Font;
class WindowStyle;
class Map;
class SaveFile;
struct SystemObjects;

// Texts are 8-bit strings. File names are relative to the directory of the
// game that each operation names (music, sounds, images, ...). No operation
// throws or returns an error code: a failure is recorded with ExitMessage,
// which also requests the end of the game.
class EngineInterface {
 public:
  virtual void Exit() = 0;
  virtual void ExitMessage(const std::string& message) = 0;
  virtual bool IsExiting() = 0;
  virtual void ChangeMusic(const std::string& fileName) = 0;
  virtual void PlaySound(const std::string& fileName) = 0;
  // The image belongs to the caller; null when it could not be loaded.
  virtual ImageHandle LoadImage(const std::string& fileName) = 0;
  virtual void SetFont(const std::string& fileName) = 0;
  // The current font, owned by the engine.
  virtual Font* GetFont() = 0;
  virtual void SetWindowStyle(const std::string& fileName) = 0;
  // The current window style, owned by the engine.
  virtual WindowStyle* GetWindowStyle() = 0;
  virtual void AddFrameHook(int32_t interval, const std::string& functionName) = 0;
  virtual void RemoveFrameHook(const std::string& functionName) = 0;
  // False when no map is loaded to run (MapEngine::Run).
  virtual bool MapEngine() = 0;
  virtual void ChangeMap(const std::string& fileName) = 0;
  // The current map, owned by the engine.
  virtual Map* GetMap() = 0;
  virtual void SetColorMask(RGBA color, int32_t milliseconds) = 0;
  virtual void SetDoodadFrame(int32_t frame) = 0;
  virtual void SetDoodadObstructive(bool obstructive) = 0;
  virtual void ClearParty() = 0;
  virtual void AddPartyCharacter(const std::string& spritesetFileName) = 0;
  virtual void PlayAnimation(const std::string& fileName) = 0;
  // A new save file; the caller hands it back to CloseFile, which writes and
  // frees it. Null for a name that would leave the game's save directory.
  virtual SaveFile* OpenFile(const std::string& fileName) = 0;
  virtual void CloseFile(SaveFile* file) = 0;
  // Fills the record with the objects a menu borrows and returns it.
  virtual SystemObjects& GetSystemObjects(SystemObjects& objects) = 0;

  // Declared after the operations so that they keep slots 0 to 23.
  virtual ~EngineInterface() = default;
};

}  // namespace talvon
