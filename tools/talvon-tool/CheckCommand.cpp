// talvon-tool check: finds what would break a game before a player does, by
// the runtime's own rules: game.inf, every script compiled (never run), the
// files scripts and maps name, and every file of the game's directories
// loaded with the runtime's loaders.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/GameBehaviour.h"
#include "engine/GamePaths.h"
#include "engine/SaveFile.h"
#include "platform/ConfigFile.h"
#include "platform/Screen.h"
#include "platform/host/ByteReader.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"
#include "platform/host/Places.h"
#include "platform/host/Terminal.h"
#include "resources/MapFile.h"
#include "script/FunctionLibrary.h"
#include "script/Library.h"
#include "script/ModulePaths.h"
#include "tools/talvon-tool/CheckFindings.h"
#include "tools/talvon-tool/CheckFonts.h"
#include "tools/talvon-tool/CommandLine.h"
#include "tools/talvon-tool/Commands.h"
#include "tools/talvon-tool/GameFileJudge.h"
#include "tools/talvon-tool/ScriptScanner.h"

namespace talvon::tool {

namespace {

// Walks a game from two sides: CheckGameInf follows the names that start at game.inf, then
// CheckDirectory goes through the directory of each kind of file. Find ties them together: it
// looks a name up, reports it if it leads nowhere, and checks the file it leads to, which may name
// further files. Scripts and maps already visited are remembered, so loops among them end and
// their own checks run once. The checks need the game as current directory, because files are
// opened by names relative to it; RunCheck sets this up, prints the findings and turns their
// counts into the exit code.
const char kName[] = "check";

const char kUsage[] =
    "Usage: talvon-tool check GAME [--strict]\n"
    "\n"
    "Finds what would break the game in the directory GAME before a player does,\n"
    "by the runtime's own rules, one line per finding (FILE:LINE: error: ...):\n"
    "\n"
    "  game.inf     its keys: a name, a script that is there, a screen size the\n"
    "               runtime opens (1 to 4096 pixels a side), latch_taps, menu_wrap\n"
    "               and edges_block of 1 or 0, catch_up_frames of 0 or more; keys\n"
    "               it doesn't read (with the key meant, for a misspelt one)\n"
    "  scripts      every script compiles (none is run), a module (.mjs) as a\n"
    "               module, and the files a module imports are there; the main\n"
    "               script defines (a module: exports) game(); a file name given\n"
    "               as it is to LoadImage, SetFont,\n"
    "               SetWindowStyle, AddPartyCharacter, ChangeMap, ChangeMusic,\n"
    "               PlaySound, PlayAnimation, RequireScript or EvaluateScript names\n"
    "               a file the game may read, and OpenFile a file inside save/; a\n"
    "               text given as it is to DrawText or DrawTextBox has only\n"
    "               characters of the fonts the script sets (or the system font)\n"
    "  maps         each loads; its music, script and spritesets are there; warps\n"
    "               lead to maps that load; triggers and doodads call functions\n"
    "               their map's script defines; entities stand on the map's layers\n"
    "  files        every image, font, window style, spriteset, sound, song,\n"
    "               animation and map in the game's directories loads; a symbolic\n"
    "               link there is a warning, never followed (the runtime loads only\n"
    "               through links that stay inside the game, and keeps and reads\n"
    "               no saves through one)\n"
    "\n"
    "A name found only by ignoring case, and what works but not as meant (a warp\n"
    "off the layer the party walks), are warnings. The exit code is 1 when there\n"
    "is an error (or, with --strict, a warning), else 0.\n";

struct Loader {
  const char* function;
  FileKind kind;
};

// The functions by their bodies, named as the library's table names them.
const Loader kLoaders[] = {
    {library::EntryFor(library::ScriptLoadImage).name, FileKind::kImage},
    {library::EntryFor(library::ScriptSetFont).name, FileKind::kFont},
    {library::EntryFor(library::ScriptSetWindowStyle).name, FileKind::kWindowStyle},
    {library::EntryFor(library::ScriptAddPartyCharacter).name, FileKind::kSpriteset},
    {library::EntryFor(library::ScriptChangeMap).name, FileKind::kMap},
    {library::EntryFor(library::ScriptChangeMusic).name, FileKind::kMusic},
    {library::EntryFor(library::ScriptPlaySound).name, FileKind::kSound},
    {library::EntryFor(library::ScriptPlayAnimation).name, FileKind::kAnimation},
    {library::EntryFor(library::ScriptRequireScript).name, FileKind::kScript},
    {library::EntryFor(library::ScriptEvaluateScript).name, FileKind::kScript},
};

const char* const kOpenFile = library::EntryFor(library::ScriptOpenFile).name;
const std::string kLink = "a symbolic link, not followed here; the runtime ";
const char kInf[] = "game.inf";
const char* const kGameInfKeys[] = {"name", "script", "screen_width", "screen_height"};

// Every key game.inf's unnamed section may hold.
std::vector<std::string> KnownGameInfKeys() {
  std::vector<std::string> keys(std::begin(kGameInfKeys), std::end(kGameInfKeys));
  keys.insert(keys.end(), kGameBehaviourKeys.begin(), kGameBehaviourKeys.end());
  return keys;
}

// The edits (a letter inserted, removed, changed, or two side by side
// swapped) that make one key of the other.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// What a key game.inf holds that Talvon does not read means, named with
// the known key it is closest to when a slip of two letters or fewer.
std::string UnknownKeyMessage(const std::string& key) {
  const std::vector<std::string> known = KnownGameInfKeys();
  std::string closest;
  size_t distance = 3;
  for (const std::string& candidate : known) {
    const size_t d = EditDistance(key, candidate);
    if (d < distance) {
      distance = d;
      closest = candidate;
    }
  }
  std::string message = "'" + key + "' means nothing to Talvon";
  if (!closest.empty()) return message + ": did you mean '" + closest + "'?";
  message += " (it reads ";
  for (size_t i = 0; i < known.size(); ++i)
    message += (i == 0 ? "" : i + 1 == known.size() ? " and " : ", ") + known[i];
  return message + ")";
}

std::vector<std::string> ScannedFunctions() {
  std::vector<std::string> names{kOpenFile};
  for (const Loader& loader : kLoaders) names.push_back(loader.function);
  return names;
}

// The line (from 1) of the first line of a settings file's text that begins
// so, 0 if none; a key is looked for in the unnamed section only.
int LineBeginning(const std::string& text, const std::string& begin, bool unnamed_only) {
  int line = 1;
  for (size_t start = 0; start < text.size(); ++line) {
    // The last line may lack its newline: find then gives npos, and min turns that into the end of
    // the text. In "name=A\nscript=b.js" a search for "script=" goes from start 0 to start 7 and
    // returns 2.
    const size_t end = std::min(text.find('\n', start), text.size());
    if (text.compare(start, begin.size(), begin) == 0) return line;
    // The first section header ends the unnamed section, so a key of the same name further down is
    // not taken for it.
    if (unnamed_only && text[start] == '[') return 0;
    start = end + 1;
  }
  return 0;
}

// The "=" belongs to the search, or a key would also match a longer one that begins with it.
int LineOfKey(const std::string& text, const std::string& key) { return LineBeginning(text, key + "=", true); }

// Scripts come from the game itself only; the other kinds may come from the
// runtime's system directory too.
host::Reach ReachOf(FileKind kind) {
  return kind == FileKind::kScript ? host::Reach::kGameOnly : host::Reach::kGameAndSystem;
}

std::string At(const MapEntity& entity) {
  static const char* const kKinds[] = {"entity", "warp", "person", "trigger", "doodad"};
  // The kind is an index into the table, so the words must stay in the order of the kinds'
  // numbers. Other numbers fall back to "entity".
  const char* kind = entity.kind >= 1 && entity.kind <= 4 ? kKinds[entity.kind] : kKinds[0];
  return std::string("the ") + kind + " at (" + std::to_string(entity.x) + ", " + std::to_string(entity.y) + ")";
}

class GameChecker {
 public:
  GameChecker(Platform& platform, const std::string& directory, Findings& findings)
      : files_(platform.files),
        directory_(directory),
        findings_(findings),
        judge_(platform, findings),
        scanner_(platform, ScannedFunctions()) {}

  // To be asked before Run, which uses the scanner without testing it.
  bool IsReady() const { return scanner_.IsReady(); }

  void Run();

 private:
  void CheckGameInf();
  void CheckEntry(const FileKindInfo& info, const std::string& file, bool loaded);
  void CheckBehaviourValues(const ConfigFile& inf, const std::string& text);
  void CheckDirectory(const FileKindInfo& info, const std::string& below);
  void CheckLink(const FileKindInfo& info, const std::string& file);
  void CheckSaves(int game);
  std::optional<std::string> Find(FileKind kind, const std::string& name, const std::string& file, int line,
                                  const std::string& what);
  void WarnOfCase(const std::string& file, int line, const std::string& what, const NameLookup& lookup);
  void CheckFile(FileKind kind, const std::string& file);
  const ScriptScan& Scan(const std::string& file, bool module);
  void CheckImports(const std::string& file, const ScriptScan& scan);
  void CheckNames(const std::string& file, const ScriptScan& scan);
  const DrawingFont& SystemFont();
  bool Definitions(const std::string& file, std::set<std::string>& names, std::set<std::string>& seen);
  void CheckMap(const std::string& file);
  void CheckEntity(const std::string& file, const MapFile& map, const MapEntity& entity,
                   const std::optional<std::set<std::string>>& functions);
  void CheckFunction(const std::string& file, const MapEntity& entity, const std::string& function,
                     const std::optional<std::set<std::string>>& functions);

  const host::GameFiles& files_;
  std::string directory_;
  Findings& findings_;
  LoadJudge judge_;
  ScriptScanner scanner_;
  std::map<std::string, ScriptScan> scans_;
  std::set<std::string> checked_maps_;
  std::optional<DrawingFont> system_font_;
  std::string map_script_;  // of the map being checked, for the messages
};

void GameChecker::CheckGameInf() {
  if (!LookUpGameName(files_, directory_, kInf, host::Reach::kGameOnly).found) {
    findings_.Error(kInf, 0, "missing: without it the game has no name (the browser does not list it) and no script");
    return;
  }
  std::vector<uint8_t> bytes;
  files_.ReadWholeFile(kInf, bytes, 16u << 20);
  const std::string text(bytes.begin(), bytes.end());
  ConfigFile inf;
  inf.Load(files_.OpenForReading(kInf));
  for (const ConfigSection& section : inf.Sections()) {
    if (!section.name.empty()) {
      findings_.Warn(kInf, LineBeginning(text, "[" + section.name + "]", false),
                     "section [" + section.name + "] means nothing to Talvon: its keys are not read");
      continue;
    }
    const std::vector<std::string> known = KnownGameInfKeys();
    for (const ConfigEntry& entry : section.entries) {
      if (std::find(known.begin(), known.end(), entry.key) == known.end()) {
        findings_.Warn(kInf, LineOfKey(text, entry.key), UnknownKeyMessage(entry.key));
      }
    }
  }
  CheckBehaviourValues(inf, text);
  std::string name, script;
  inf.ReadString("", "name", name, 520, "");
  if (name.empty()) findings_.Error(kInf, 0, "no name: the game browser does not list a game without one");
  inf.ReadString("", "script", script, 512, "");
  if (script.empty()) {
    findings_.Error(kInf, 0, "no script: the runtime has no main script to run");
  } else if (const auto main = Find(FileKind::kScript, script, kInf, LineOfKey(text, "script"), "script=" + script)) {
    std::set<std::string> functions, seen;
    if (Definitions(*main, functions, seen) && !functions.count("game")) {
      findings_.Error(*main, 0, "defines no function game(), which the runtime calls to play the game");
    }
  }
  int size[2] = {320, 240};
  const char* const keys[2] = {"screen_width", "screen_height"};
  for (int i = 0; i < 2; ++i) {
    std::string value;
    int parsed = 0;
    inf.ReadString("", keys[i], value, 512, "");
    if (LineOfKey(text, keys[i]) > 0 && !ParseInt(value, INT32_MIN, INT32_MAX, parsed)) {
      findings_.Error(kInf, LineOfKey(text, keys[i]), std::string(keys[i]) + "=" + value + " is not a whole number");
    }
    inf.ReadInt("", keys[i], size[i], size[i]);
  }
  if (!IsScreenSizeSupported(size[0], size[1])) {
    findings_.Error(kInf, LineOfKey(text, keys[size[0] >= 1 && size[0] <= kMaxScreenSide ? 1 : 0]),
                    "the runtime refuses the screen size " + std::to_string(size[0]) + " x " + std::to_string(size[1]) +
                        " (1 to " + std::to_string(kMaxScreenSide) + " pixels a side)");
  }
}

// The switches are 1 or 0 and catch_up_frames a count: other values still
// read as something, which is named, since it is likely not what was meant.
void GameChecker::CheckBehaviourValues(const ConfigFile& inf, const std::string& text) {
  const GameBehaviour read = ReadGameBehaviour(inf);
  for (const std::string key : kGameBehaviourKeys) {
    const int line = LineOfKey(text, key);
    if (line == 0) continue;
    std::string value;
    inf.ReadString("", key, value, 512, "");
    int number = 0;
    if (key == "catch_up_frames") {
      if (!ParseInt(value, 0, INT32_MAX, number)) {
        const std::string as = read.catch_up_frames == kCatchUpEveryFrame ? "no limit: every frame missed is caught up"
                                                                          : std::to_string(read.catch_up_frames);
        findings_.Warn(kInf, line, key + "=" + value + " is not a count of 0 or more frames; Talvon reads it as " + as);
      }
    } else if (value != "0" && value != "1") {
      bool on = false;
      inf.ReadBool("", key, on, false);
      findings_.Warn(kInf, line,
                     key + "=" + value + " is neither 1 nor 0; Talvon reads it as " + (on ? "1 (on)" : "0 (off)"));
    }
  }
}

// Every file the runtime would load as the kind, below its directory (its
// subdirectories too: names may hold them); sources beside them are left alone.

// Every file the runtime would load as each kind, below the kind's directory
// (found ignoring case, as the runtime finds it).
void GameChecker::Run() {
  CheckGameInf();
  const host::FileDescriptor game(open(directory_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const FileKindInfo& info : FileKinds()) {
    CheckEntry(info, game ? host::MatchEntry(game.Get(), info.directory) : info.directory, false);
  }
  if (game) CheckSaves(game.Get());
}

// One entry of the game's directories, named below the game: a directory is
// walked (names may hold subdirectories), a file loaded if it is one of the
// kind (sources beside them are left alone). A link is never followed, so
// nothing outside the game is read.
void GameChecker::CheckEntry(const FileKindInfo& info, const std::string& file, bool loaded) {
  struct stat entry {};
  if (lstat((directory_ + "/" + file).c_str(), &entry) != 0) return;
  if (S_ISLNK(entry.st_mode)) {
    CheckLink(info, file);
  } else if (S_ISDIR(entry.st_mode)) {
    CheckDirectory(info, file);
  } else if (loaded) {
    CheckFile(info.kind, file);
  }
}

void GameChecker::CheckDirectory(const FileKindInfo& info, const std::string& below) {
  for (const std::string& entry : host::ListDirectory(directory_ + "/" + below)) {
    if (entry[0] == '.') continue;
    bool loaded = info.endings.empty();
    for (const std::string& ending : info.endings) loaded = loaded || host::EndsWithIgnoringCase(entry, ending);
    CheckEntry(info, below + "/" + entry, loaded);
  }
}

// The runtime follows a game's link only while it stays inside the game
// (and, where the kernel checks that as it resolves, only a relative one);
// whether it does is asked of the runtime's resolver itself.
void GameChecker::CheckLink(const FileKindInfo& info, const std::string& file) {
  if (files_.OpenForReading(file, ReachOf(info.kind))) {
    findings_.Warn(file, 0, kLink + "loads through it, as it leads to a file or folder inside the game");
  } else {
    findings_.Warn(file, 0,
                   kLink +
                       "loads nothing through it: a link must lead, by a relative path, to a file or "
                       "folder inside the game");
  }
}

// The runtime keeps saves only in a real directory, and never reads or
// replaces a save file through a link.
void GameChecker::CheckSaves(int game) {
  const std::string save = host::MatchEntry(game, "save");
  struct stat entry {};
  if (fstatat(game, save.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (S_ISLNK(entry.st_mode)) {
    findings_.Warn(save, 0, kLink + "keeps no saves through it, so the game's saves fail");
    return;
  }
  for (const std::string& name : host::ListDirectory(directory_ + "/" + save)) {
    const std::string file = save + "/" + name;
    if (lstat((directory_ + "/" + file).c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
      findings_.Warn(file, 0, kLink + "neither reads nor replaces a save file that is one");
    }
  }
}

// A name found only by ignoring case.
void GameChecker::WarnOfCase(const std::string& file, int line, const std::string& what, const NameLookup& lookup) {
  if (!lookup.case_differs) return;
  findings_.Warn(file, line,
                 what + ": the file is '" + lookup.file +
                     "'; Talvon ignores the difference in case, but write the name as the file is "
                     "for systems that don't");
}

// The file a name leads to, by the runtime's rules, if it is there and loads.
std::optional<std::string> GameChecker::Find(FileKind kind, const std::string& name, const std::string& file, int line,
                                             const std::string& what) {
  const FileKindInfo& info = KindInfo(kind);
  const NameLookup lookup = LookUpGameName(files_, directory_, GamePath(info.directory, name), ReachOf(kind));
  if (!lookup.found) {
    findings_.Error(file, line,
                    what + ": no " + info.noun + " '" + name + "' in " + info.directory + "/ that the game may read");
    return std::nullopt;
  }
  WarnOfCase(file, line, what, lookup);
  CheckFile(kind, lookup.file);
  if (kind != FileKind::kScript && !judge_.Loads(kind, lookup.file)) return std::nullopt;
  return lookup.file;
}

void GameChecker::CheckFile(FileKind kind, const std::string& file) {
  if (kind == FileKind::kScript) {
    Scan(file, IsModuleFile(file));
  } else if (kind == FileKind::kMap) {
    CheckMap(file);
  } else {
    judge_.Loads(kind, file);
  }
}

// Each script once, its findings with it. A file is a module when its name
// says so or a module imports it, whatever its name; the main script is
// scanned first, so a file it imports is scanned as a module before the
// walk of scripts/ comes to it.
const ScriptScan& GameChecker::Scan(const std::string& file, bool module) {
  const auto known = scans_.find(file);
  if (known != scans_.end()) return known->second;
  ScriptScan& scan = scans_[file] = scanner_.Scan(file, module);
  if (!scan.error.empty()) {
    if (scan.compiled) {
      findings_.Warn(file, scan.error_line, scan.error);
    } else {
      findings_.Error(file, scan.error_line, scan.error);
    }
  }
  CheckNames(file, scan);
  CheckImports(file, scan);
  return scan;
}

// Each file a module imports is there, by the runtime's rules for naming
// one, and is scanned as a module (a JSON module is data, not scanned).
void GameChecker::CheckImports(const std::string& file, const ScriptScan& scan) {
  for (const LiteralName& import : scan.imports) {
    const std::string what = "import \"" + Excerpt(import.name) + "\"";
    std::string path, why;
    if (!ResolveModulePath(file, import.name, path, why)) {
      findings_.Error(file, import.line, what + ": " + why);
      continue;
    }
    const NameLookup lookup = LookUpGameName(files_, directory_, path, host::Reach::kGameOnly);
    if (!lookup.found) {
      findings_.Error(file, import.line, what + ": no module '" + path + "' that the game may read");
      continue;
    }
    WarnOfCase(file, import.line, what, lookup);
    if (!IsJsonModuleFile(lookup.file)) Scan(lookup.file, true);
  }
}

// The font the runtime draws with until a script sets one, as system.ini names it.
const DrawingFont& GameChecker::SystemFont() {
  if (!system_font_) {
    const std::string system = host::RuntimeDirectory() + "/system/";
    std::string name;
    ReadConfigString(files_, system + "system.ini", "", "Font", name, 512, "system.rfn");
    system_font_ = ReadDrawingFont(files_, system + name, "the system font");
  }
  return *system_font_;
}

// The script's texts are drawn with the fonts it sets, or else the system font.
void GameChecker::CheckNames(const std::string& file, const ScriptScan& scan) {
  std::vector<DrawingFont> fonts;
  for (const LiteralName& call : scan.names) {
    const std::string what = call.function + "(\"" + Excerpt(call.name) + "\")";
    if (call.function == kOpenFile) {
      if (!SaveFile::IsSafeName(call.name)) {
        findings_.Error(file, call.line,
                        what +
                            ": a save file's name names a file inside save/, not one outside "
                            "(by '..' or an absolute name)");
      }
      continue;
    }
    for (const Loader& loader : kLoaders) {
      // An empty name stops the music, or releases the sounds.
      const bool stops = call.name.empty() && (loader.kind == FileKind::kMusic || loader.kind == FileKind::kSound);
      if (call.function != loader.function || stops) continue;
      const std::optional<std::string> found = Find(loader.kind, call.name, file, call.line, what);
      if (found && loader.kind == FileKind::kFont)
        fonts.push_back(ReadDrawingFont(files_, *found, "'" + Excerpt(call.name) + "'"));
    }
  }
  if (fonts.empty()) fonts.push_back(SystemFont());
  CheckDrawnTexts(file, scan, fonts, findings_);
}

// What the script and the files it includes by name define; false when one
// of them could not be read or compiled (what it defines is then unknown).
bool GameChecker::Definitions(const std::string& file, std::set<std::string>& names, std::set<std::string>& seen) {
  if (!seen.insert(file).second) return true;
  const ScriptScan& scan = Scan(file, IsModuleFile(file));
  if (!scan.compiled) return false;
  names.insert(scan.definitions.begin(), scan.definitions.end());
  bool complete = true;
  for (const LiteralName& call : scan.names) {
    const auto includes = [&call](const Loader& loader) {
      return loader.kind == FileKind::kScript && call.function == loader.function;
    };
    if (std::none_of(std::begin(kLoaders), std::end(kLoaders), includes)) continue;
    const NameLookup lookup =
        LookUpGameName(files_, directory_, GamePath("scripts", call.name), host::Reach::kGameOnly);
    if (lookup.found) complete = Definitions(lookup.file, names, seen) && complete;
  }
  return complete;
}

void GameChecker::CheckMap(const std::string& file) {
  if (!checked_maps_.insert(file).second || !judge_.Loads(FileKind::kMap, file)) return;
  MapFile map;
  if (!map.Read(files_, file)) return;
  if (map.GetStartLayer() >= map.GetLayerCount()) {
    findings_.Error(file, 0,
                    "its start layer " + std::to_string(map.GetStartLayer()) + " is not one of its " +
                        std::to_string(map.GetLayerCount()) + " layers (\"Map has invalid start layer\")");
  }
  if (!map.GetMusic().empty()) Find(FileKind::kMusic, map.GetMusic(), file, 0, "its music");
  std::optional<std::set<std::string>> functions;
  map_script_ = map.GetScript();
  if (!map_script_.empty()) {
    if (const auto script = Find(FileKind::kScript, map_script_, file, 0, "its script")) {
      std::set<std::string> names, seen;
      if (Definitions(*script, names, seen)) functions = names;
    }
  } else {
    functions.emplace();
  }
  for (int i = 0; i < map.GetEntityCount(); ++i) CheckEntity(file, map, *map.GetEntity(i), functions);
}

void GameChecker::CheckEntity(const std::string& file, const MapFile& map, const MapEntity& entity,
                              const std::optional<std::set<std::string>>& functions) {
  const std::string at = At(entity);
  if (entity.layer < 0 || entity.layer >= map.GetLayerCount()) {
    findings_.Error(file, 0,
                    at + " stands on layer " + std::to_string(entity.layer) + "; the map has " +
                        std::to_string(map.GetLayerCount()) + " layers");
    return;
  }
  const MapLayer& layer = *map.GetLayer(entity.layer);
  const long long width = 1LL * layer.GetWidth() * map.GetTileset().GetTileWidth();
  const long long height = 1LL * layer.GetHeight() * map.GetTileset().GetTileHeight();
  if (entity.x < 0 || entity.y < 0 || entity.x >= width || entity.y >= height) {
    findings_.Error(file, 0,
                    at + " is outside its layer " + std::to_string(entity.layer) + " (" + std::to_string(width) +
                        " x " + std::to_string(height) + " pixels)");
  }
  const bool stepped_on = entity.kind == MapEntity::kWarp || entity.kind == MapEntity::kTrigger;
  if (stepped_on && entity.layer != map.GetStartLayer()) {
    findings_.Warn(file, 0,
                   at + " is on layer " + std::to_string(entity.layer) + ", but the party walks layer " +
                       std::to_string(map.GetStartLayer()) +
                       ": only a script that moves it there (SetPartyPosition) reaches it");
  }
  switch (entity.kind) {
    case MapEntity::kWarp:
      Find(FileKind::kMap, static_cast<const WarpEntity&>(entity).destination_map, file, 0, at + " leads to a map");
      break;
    case MapEntity::kPerson:
      Find(FileKind::kSpriteset, static_cast<const PersonEntity&>(entity).spriteset, file, 0, at);
      break;
    case MapEntity::kTrigger:
      CheckFunction(file, entity, static_cast<const TriggerEntity&>(entity).function, functions);
      break;
    case MapEntity::kDoodad: {
      const auto& doodad = static_cast<const DoodadEntity&>(entity);
      Find(FileKind::kSpriteset, doodad.spriteset, file, 0, at);
      if (!doodad.function.empty()) CheckFunction(file, entity, doodad.function, functions);
      break;
    }
  }
}

void GameChecker::CheckFunction(const std::string& file, const MapEntity& entity, const std::string& function,
                                const std::optional<std::set<std::string>>& functions) {
  if (!functions || functions->count(function)) return;
  const std::string calls = At(entity) + " calls " + Excerpt(function) + "()";
  if (map_script_.empty()) {
    findings_.Error(file, 0, calls + ", but the map has no script");
  } else {
    findings_.Error(file, 0, calls + ", which its script '" + Excerpt(map_script_) + "' does not define");
  }
}

}  // namespace

int RunCheck(int argc, char** argv) {
  CommandLine line;
  if (const int done = StartCommand(argc, argv, kName, kUsage, {{}, {"strict"}}, line); done >= 0) return done;
  if (line.Files().size() != 1) return UsageError(kName, "give the game's directory");
  const std::string& given = line.Files()[0];
  if (!host::IsDirectory(given)) return Fail(kName, "'" + given + "' is not a directory");
  char real[PATH_MAX];
  const std::string directory = realpath(given.c_str(), real) ? real : given;
  const std::string start = host::GetCurrentDirectory();
  Platform platform;
  platform.files.SetSystemDirectory(host::RuntimeDirectory() + "/system");
  Findings findings;
  {
    const host::GameConfinement confinement(platform.files, directory);
    host::SetCurrentDirectory(directory);
    GameChecker checker(platform, directory, findings);
    if (!checker.IsReady()) return Fail(kName, "the script engine could not start");
    checker.Run();
    host::SetCurrentDirectory(start);
  }
  const std::string prefix = given.back() == '/' ? given : given + "/";
  findings.Print(stdout, prefix);
  const int errors = findings.ErrorCount(), warnings = findings.WarningCount();
  if (errors + warnings == 0) {
    host::PrintfForTerminal(stdout, "%s: no problems found\n", given.c_str());
  } else {
    host::PrintfForTerminal(stdout, "%s: %d errors, %d warnings\n", given.c_str(), errors, warnings);
  }
  return errors > 0 || (line.Has("strict") && warnings > 0) ? 1 : 0;
}

}  // namespace talvon::tool
