/*
 * Resolves the names a game uses to files and records which of these the runtime's loaders refuse.
 * A name goes through LookUpGameName first; the path it returns is what LoadJudge::Loads expects
 * and keys its verdicts by. Loads hands the file to the loader of its kind, with a video driver
 * whose images are placeholders, and reports a refusal to the shared findings. The kind table
 * supplies the wording of that report.
 */
#include "tools/talvon-tool/GameFileJudge.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/Audio.h"
#include "platform/Music.h"
#include "platform/Sound.h"
#include "platform/VideoDriver.h"
#include "resources/FlicAnimation.h"
#include "resources/Font.h"
#include "resources/Image32.h"
#include "resources/Map.h"
#include "resources/Spriteset.h"
#include "resources/WindowStyle.h"

namespace talvon::tool {

namespace {

// Scripts must stay last, as KindInfo falls back to the last entry. The empty list for music means
// that it takes a name with any ending.
const std::vector<FileKindInfo> kKinds = {
    {FileKind::kImage, "images", "image", {".png", ".bmp", ".pcx"}},
    {FileKind::kFont, "fonts", "font", {".rfn"}},
    {FileKind::kWindowStyle, "windowstyles", "window style", {".rws"}},
    {FileKind::kSpriteset, "spritesets", "spriteset", {".rss"}},
    {FileKind::kSound, "sounds", "sound", {".wav", ".raw"}},
    {FileKind::kMusic, "music", "song", {}},
    {FileKind::kAnimation, "anim", "animation", {".flc", ".fli"}},
    {FileKind::kMap, "maps", "map", {".rmp"}},
    {FileKind::kScript, "scripts", "script", {".js", ".mjs"}},
};

// The loaders make a driver image of every tile, frame and part; checking
// only needs to know that they would, so these images hold nothing.
char image_token;
// Loaders take a null handle for failure, so this returns a real address. All images share it,
// which is why destroying one does nothing.
ImageHandle CreateNoImage(int, int, const RGBA*) { return reinterpret_cast<ImageHandle>(&image_token); }
bool DestroyNoImage(ImageHandle) { return true; }

// A FLIC plays as far as it decodes: every frame must.
bool AnimationLoads(const host::GameFiles& files, const std::string& file) {
  FlicAnimation animation(files, file);
  if (!animation.IsOpen()) return false;
  std::vector<RGBA> pixels(size_t(animation.GetWidth()) * animation.GetHeight());
  // Decoding stops at the first bad frame, and one buffer serves for all of them.
  for (int frame = 1; frame <= animation.GetFrameCount(); ++frame) {
    if (!animation.ReadFrame(pixels.data())) return false;
  }
  return true;
}

// Each loaded object is a temporary that is gone when its case returns; only the yes or no is
// kept.
bool KindLoads(Platform& platform, const VideoDriver& video, FileKind kind, const std::string& file) {
  const host::GameFiles& files = platform.files;
  switch (kind) {
    case FileKind::kImage:
      return LoadImageHandle(video, files, file) != nullptr;
    case FileKind::kFont:
      return Font(video).Load(files, file);
    case FileKind::kWindowStyle:
      return WindowStyle(video).Load(files, file);
    case FileKind::kSpriteset:
      return Spriteset(video).Load(files, file);
    case FileKind::kSound:
      return Sound::Load(platform.audio, files, file) != nullptr;
    case FileKind::kMusic:
      return Music::Load(platform.music, files, file) != nullptr;
    case FileKind::kAnimation:
      return AnimationLoads(files, file);
    case FileKind::kMap:
      return Map(video).Load(files, file);
    case FileKind::kScript:
      break;
  }
  return true;  // scripts are compiled, not loaded (ScriptScanner.h)
}

// What info can say about a file the runtime refuses.
std::string Refusal(const FileKindInfo& info, const std::string& file) {
  std::string text = std::string("the runtime does not load this ") + info.noun;
  // The info command has readers for the other kinds only, so the hint is left out for these four.
  const bool explained = info.kind != FileKind::kImage && info.kind != FileKind::kSound &&
                         info.kind != FileKind::kMusic && info.kind != FileKind::kScript;
  return explained ? text + " ('talvon-tool info " + file + "' says why)" : text;
}

// Falls back to the path as given when it can't be resolved, for example because it doesn't exist.
std::string RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? real : path;
}

}  // namespace

const std::vector<FileKindInfo>& FileKinds() { return kKinds; }

const FileKindInfo& KindInfo(FileKind kind) {
  for (const FileKindInfo& info : kKinds) {
    if (info.kind == kind) return info;
  }
  return kKinds.back();
}

NameLookup LookUpGameName(const host::GameFiles& files, const std::string& game_directory, const std::string& path,
                          host::Reach reach) {
  NameLookup lookup;
  const host::FileDescriptor file = files.OpenForReading(path, reach);
  struct stat info {};
  // Asks the open descriptor, not the path, so the answer is about the very file that was opened.
  // Directories and devices count as not found.
  if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return lookup;
  lookup.found = true;
  std::string written = path;
  for (char& c : written) c = c == '\\' ? '/' : c;
  // A plain stat takes the case literally: if the disk has "images/hero.png", the runtime's lookup
  // finds "images/Hero.png" but this stat fails on a case-sensitive file system.
  lookup.case_differs = stat((game_directory + "/" + written).c_str(), &info) != 0;
  char real[PATH_MAX];
  // The descriptor's link in /proc gives the file's real path with the case it has on disk.
  // readlink adds no terminator, so its length bounds the string.
  const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(file.Get())).c_str(), real, sizeof real - 1);
  lookup.file = length > 0 ? std::string(real, static_cast<size_t>(length)) : written;
  // The slash at the end keeps "/games/foo" from matching "/games/foobar/a.png". With it,
  // "/games/foo/maps/a.rmp" becomes "maps/a.rmp", and a file outside the game stays absolute.
  const std::string game = RealPath(game_directory) + "/";
  if (lookup.file.compare(0, game.size(), game) == 0) lookup.file.erase(0, game.size());
  return lookup;
}

LoadJudge::LoadJudge(Platform& platform, Findings& findings) : platform_(platform), findings_(findings) {
  video_.CreateImage = &CreateNoImage;
  video_.DestroyImage = &DestroyNoImage;
  EngineSettings silent;
  silent.output_driver = 0;
  audio_ = platform_.audio.Init(silent);
}

LoadJudge::~LoadJudge() {
  // Closes only what the constructor managed to open.
  if (audio_) platform_.audio.Close();
}

bool LoadJudge::Loads(FileKind kind, const std::string& file) {
  const auto known = verdicts_.find(file);
  // A known file returns here, without a second load or a second finding.
  if (known != verdicts_.end()) return known->second;
  // Sound loads into the output's format: without an output (even SDL's
  // silent one) there is none to judge by, and no verdict is given.
  const bool audible = kind == FileKind::kSound || kind == FileKind::kMusic;
  // Without audio output, sounds and songs skip the loader and count as loading, so no error is
  // reported for them.
  const bool loads = (audible && !audio_) || KindLoads(platform_, video_, kind, file);
  if (!loads) findings_.Error(file, 0, Refusal(KindInfo(kind), file));
  verdicts_[file] = loads;
  return loads;
}

}  // namespace talvon::tool
