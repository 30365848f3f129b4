// The game browser: the intro, then the list of the games under games as a
// menu drawn with the system resources of system.ini.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/ConfigFile.h"
#include "platform/Input.h"
#include "platform/MessagePump.h"
#include "platform/Screen.h"
#include "platform/Sound.h"
#include "platform/StillScreen.h"
#include "platform/VideoDriver.h"
#include "platform/host/Clock.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameArchive.h"
#include "platform/host/GameFiles.h"
#include "platform/host/Places.h"
#include "resources/Image32.h"
#include "resources/Menu.h"
#include "shell/CommandLine.h"
#include "shell/DirectoryList.h"
#include "shell/Shell.h"

namespace talvon {
namespace {

constexpr uint32_t kIntroFadeMs = 500;
constexpr char kCredits[] = "Choose a game: arrows and Enter, Esc to leave";
// Printed to the terminal and drawn on the screen, so both show the same text.
constexpr char kNoGames[] = "Error: No games detected";

// game.inf names are read into a 520-byte buffer.
constexpr size_t kGameNameSize = 520;

// Redraws a still screen until a key is queued, then takes that key.
template <typename Draw>
void ShowUntilKey(Platform& platform, Draw draw) {
  // A key that is already queued ends this before the first frame, so nothing may be drawn at all.
  // One key is taken and no more: of two queued presses, the second stays for whatever reads the
  // input next.
  while (!platform.input.AreKeysLeft()) {
    platform.screen.Clear();
    draw();
    platform.screen.Flip();
    WaitAfterStillFrame(platform.clock, platform.window, platform.clock.GetTime());
  }
  platform.input.GetKey();
}

// Clears the caller's handle too, so a second call on the same handle does nothing and a null one
// is accepted.
void DestroyImage(const VideoDriver& video, ImageHandle& image) {
  if (image) video.DestroyImage(image);
  image = nullptr;
}

// The name and version (as --version gives them) in red, the credits line
// in white.
void DrawTitle(Font& font) {
  font.SetColor(RGBA{255, 0, 0, 255});
  font.DrawText(8, 8, "Talvon");
  // The trailing space is measured along with the name, which leaves a gap of one space before the
  // version.
  font.DrawText(8 + font.StringWidth("Talvon "), 8, VersionNumber());
  font.SetColor(kOpaqueWhite);
  font.DrawText(8, 24, kCredits);
}

}  // namespace

// Both files are resolved while the system directory is entered, so Leave may come only after the
// loads. Each load is checked before anything is shown, and the image is destroyed by hand
// because, unlike the sound, no owner releases it.
void Shell::ShowIntro() {
  Screen& screen = platform_.screen;
  const VideoDriver& video = screen.Video();
  platform_.directories.Enter("system");
  ImageHandle image = LoadImageHandle(video, platform_.files, host::ResolvePath(intro_image_));
  if (!image) platform_.pump.FatalError("Error: Could not load intro image");
  std::unique_ptr<Sound> sound = Sound::Load(platform_.audio, platform_.files, host::ResolvePath(intro_sound_));
  if (!sound) {
    DestroyImage(video, image);
    platform_.pump.FatalError("Error: Could not load intro sound");
  }
  sound->Start();
  // The picture has to be drawn before the fade, which brings in what is on the screen.
  video.BlitImage(image, 0, 0);
  screen.FadeIn(kIntroFadeMs);
  ShowUntilKey(platform_, [&] { video.BlitImage(image, 0, 0); });
  // Drawn once more because the loop above may have ended without drawing a frame; the fade out
  // starts from this picture.
  video.BlitImage(image, 0, 0);
  screen.FadeOut(kIntroFadeMs);
  sound.reset();  // stops it if it still plays
  DestroyImage(video, image);
  platform_.directories.Leave();
}

// Returns true with the chosen game's path in directory, or false with it empty when there are no
// games or the menu is left without a choice. The system objects exist only between the load and
// the free here, so nothing drawn with them may outlast this call.
bool Shell::ChooseGame(std::string& directory) {
  directory.clear();
  LoadSystemObjects();
  const std::vector<GameEntry> games = ListGames(platform_.files, host::GameDirectories());
  if (games.empty()) {
    std::fprintf(stderr, "%s\n", kNoGames);
    ShowUntilKey(platform_, [&] { system_font_->DrawText(8, 8, kNoGames); });
  } else {
    Menu menu;
    // Items go in by the order of games, so the index the menu returns is also the index into that
    // list. Skipping or reordering an item here would start the wrong game.
    for (const GameEntry& game : games) menu.AddItem(game.name);
    platform_.screen.Clear();
    DrawTitle(*system_font_);
    // Ten names show at a time.
    const int chosen = menu.ExecuteVertical(platform_, system_objects_, 16, 64, 288, 160, 16);
    // A negative result means that nothing was chosen, and directory stays empty.
    if (chosen >= 0) directory = games[chosen].directory;
  }
  FreeSystemObjects();
  return !directory.empty();
}

// Each step only once the ones before it have succeeded; a failure ends the
// runtime with its message.
void Shell::LoadSystemObjects() {
  const VideoDriver& video = platform_.screen.Video();
  MessagePump& pump = platform_.pump;
  system_font_ = std::make_unique<Font>(video);
  if (!system_font_->Load(platform_.files, system_paths_.font)) pump.FatalError("Error: Could not load system font");
  system_window_style_ = std::make_unique<WindowStyle>(video);
  if (!system_window_style_->Load(platform_.files, system_paths_.window_style))
    pump.FatalError("Error: Could not load system window style");
  // These are borrowed pointers: the unique_ptr members own the font and the style, and the menu
  // reaches them through system_objects_.
  system_objects_.font = system_font_.get();
  system_objects_.window_style = system_window_style_.get();
  // The rows hold references, so the loop below stores each handle straight into system_objects_,
  // where FreeSystemObjects finds it.
  const struct {
    const std::string& path;
    ImageHandle& image;
    const char* message;
  } arrows[] = {
      {system_paths_.arrow, system_objects_.arrow, "Error: Could not load system arrow"},
      {system_paths_.up_arrow, system_objects_.up_arrow, "Error: Could not load system up arrow"},
      {system_paths_.down_arrow, system_objects_.down_arrow, "Error: Could not load system down arrow"},
  };
  for (const auto& arrow : arrows) {
    arrow.image = LoadImageHandle(video, platform_.files, arrow.path);
    if (!arrow.image) pump.FatalError(arrow.message);
  }
}

void Shell::FreeSystemObjects() {
  const VideoDriver& video = platform_.screen.Video();
  DestroyImage(video, system_objects_.arrow);
  DestroyImage(video, system_objects_.up_arrow);
  DestroyImage(video, system_objects_.down_arrow);
  // The borrowed font and style pointers are cleared before their owners are reset, so none is
  // left dangling.
  system_objects_ = SystemObjects{};
  system_window_style_.reset();
  system_font_.reset();
}

namespace {

// A zipped game's game.inf is read by itself: opening the game to play
// it would index every file of the archive first.
void ReadGameName(host::GameFiles& files, const std::string& directory, std::string& name) {
  // Both tests are needed: a plain folder whose name ends like an archive's is still read as a
  // folder below.
  if (host::GameArchive::IsArchiveName(directory) && !host::IsDirectory(directory)) {
    ConfigFile inf;
    inf.Load(host::GameArchive::OpenGameInf(directory, ConfigFile::kMaxSettingsBytes));
    inf.ReadString("", "name", name, kGameNameSize, "");
    return;
  }
  // A named local, so that it lasts through the read below and is gone on return, before the next
  // game is looked at.
  const host::GameConfinement confinement(files, directory);
  ReadConfigString(files, "game.inf", "", "name", name, kGameNameSize, "");
}

}  // namespace

// Goes through the directories in the order given, taking sub-directories and zipped games alike.
// An entry without a name in its game.inf is left out, which is how folders that hold no game drop
// away. Two games of the same name are both kept.
std::vector<GameEntry> Shell::ListGames(host::GameFiles& files, const std::vector<std::string>& game_directories) {
  std::vector<GameEntry> games;
  for (const std::string& games_directory : game_directories) {
    for (DirectoryList directories(games_directory, true); !directories.AtEnd();) {
      const std::string directory = games_directory + "/" + directories.Next();
      std::string name;
      ReadGameName(files, directory, name);
      if (!name.empty()) games.push_back(GameEntry{directory, name});
    }
  }
  // Stable, so names that differ only in case keep the order in which they were found, with those
  // of an earlier games directory first.
  std::stable_sort(games.begin(), games.end(),
                   [](const GameEntry& a, const GameEntry& b) { return CompareNoCase(a.name, b.name) < 0; });
  return games;
}

// Negative, zero or positive as a sorts before, with or after b. The first differing character
// decides: "Pong" against "maze" gives 'P' - 'M', which is 3. If one name begins the other, the
// shorter sorts first, so "pong" against "PONG 2" gives -1.
int CompareNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be
    // where char is signed.
    const int x = std::toupper(static_cast<unsigned char>(a[i]));
    const int y = std::toupper(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace talvon
