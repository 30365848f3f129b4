// The save files a running game has open. All the file objects of one name
// share one SaveFile, so a game that saves and then loads sees what it saved,
// and an object that only read never writes stale contents over a newer save.
// A changed file is written when the oldest of its unwritten changes is a
// second old (WriteDue, which the message pump calls), when the last object
// holding it is released, and when the game or the runtime ends
// (WriteChanged); a file that never changed is never rewritten.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/SaveFile.h"

namespace talvon {

class OpenSaveFiles {
 public:
  static constexpr uint32_t kWriteDelayMs = 1000;

  // Save files are found through files and timed by the clock, which must
  // outlive them.
  OpenSaveFiles(const host::GameFiles& files, const host::Clock& clock) : game_files_(files), clock_(clock) {}

  // The file of that name (names that host::SavePath makes one are one
  // file), loaded on its first opening, with one more holder; null for a
  // name that would leave the save directory, and when the file, a folder on
  // its way or the directory is a symbolic link.
  SaveFile* Open(const std::string& name);

  // One holder less; the last one writes the file if it changed, and frees it.
  void Close(SaveFile* file);

  void WriteDue();
  void WriteChanged();

 private:
  struct Entry {
    std::string key;  // the host::SavePath(), lower case: names differing in case are one file
    std::unique_ptr<SaveFile> file;
    int holders = 0;
  };
  const host::GameFiles& game_files_;
  const host::Clock& clock_;
  std::vector<Entry> files_;
};

}  // namespace talvon
