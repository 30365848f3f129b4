// Where the names a game gives lead, and whether the runtime loads the files
// they lead to, judged by the runtime's own resolver and loaders while the
// game is confined (platform/host/GameFiles.h).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/VideoDriver.h"
#include "platform/host/GameFiles.h"
#include "tools/talvon-tool/CheckFindings.h"

namespace talvon::tool {

enum class FileKind { kImage, kFont, kWindowStyle, kSpriteset, kSound, kMusic, kAnimation, kMap, kScript };

struct FileKindInfo {
  FileKind kind;
  const char* directory;  // of the game, where the runtime looks for this kind
  const char* noun;
  std::vector<std::string> endings;  // the names it loads as this kind (case aside); empty: any
};

// Every kind, scripts last.
const std::vector<FileKindInfo>& FileKinds();
const FileKindInfo& KindInfo(FileKind kind);

struct NameLookup {
  bool found = false;
  bool case_differs = false;  // found only by ignoring case
  std::string file;           // the file found, below the game's directory (or absolute outside it)
};

// Looks up a path as the runtime names it ("images/Hero.png"), '\' and case as
// the runtime reads them, reaching only what the game may reach.
NameLookup LookUpGameName(const host::GameFiles& files, const std::string& game_directory, const std::string& path,
                          host::Reach reach);

// Judges each file once, with the runtime's loaders: a file they refuse is an
// error of its own, named once however many names lead to it.
class LoadJudge {
 public:
  // Files are read through the platform's files and sounds played on its
  // audio, opened silent while the judge lives.
  LoadJudge(Platform& platform, Findings& findings);
  ~LoadJudge();
  LoadJudge(const LoadJudge&) = delete;
  LoadJudge& operator=(const LoadJudge&) = delete;

  // file as LookUpGameName found it; true when it loads.
  bool Loads(FileKind kind, const std::string& file);

 private:
  Platform& platform_;
  VideoDriver video_;  // makes images that hold nothing
  Findings& findings_;
  std::map<std::string, bool> verdicts_;
  bool audio_ = false;
};

}  // namespace talvon::tool
