// The software video driver on SDL's headless video: its settings file, its
// window, presenting, resolution switches, mouse scaling, the player's keys
// (Alt+Enter, Ctrl+plus and minus, PrintScreen) and the refresh limiter.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/VideoDriverInterface.h"
#include "platform/host/GameFiles.h"
#include "resources/Image32.h"
#include "shell/DriverServices.h"
#include "support/RecordingDriver.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

const char kBuiltDriver[] = TALVON_DIST "/system/video/software.so";

class SoftwareDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    // The scale the driver remembers goes to the player's copy: one of this test's own.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    saved_config_ = config ? config : "";
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, 100, 100, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (library_) {
      Entry<CloseVideoDriverFn>("CloseVideoDriver")();
      dlclose(library_);
    }
    // SDL's video stays up: quitting it unloads the libraries it opened,
    // whose allocations the leak checker could then no longer attribute.
    SDL_DestroyWindow(window_);
    setenv("XDG_CONFIG_HOME", saved_config_.c_str(), 1);
  }

  // A copy of the built driver as <name>.so, beside <name>.ini holding `ini`
  // (no file when absent), loaded and connected to the runtime's services as
  // the runtime does: a fresh instance for each test.
  void Load(std::optional<std::string> ini, const std::string& name = "software") {
    LoadUnconnected(ini, name);
    services_ = std::make_unique<DriverServices>(files_, dir_ / (name + ".so"));
    EXPECT_EQ(Entry<ConnectVideoDriverFn>("ConnectVideoDriver")(&services_->Table()), TALVON_VIDEO_DRIVER_VERSION);
  }
  void LoadUnconnected(std::optional<std::string> ini, const std::string& name = "software") {
    const std::string so = dir_ / (name + ".so");
    std::filesystem::copy_file(kBuiltDriver, so);
    if (ini) dir_.Write(name + ".ini", *ini);
    library_ = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(library_, nullptr) << dlerror();
  }
  template <typename Fn>
  Fn Entry(const char* name) {
    void* symbol = dlsym(library_, name);
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<Fn>(symbol);
  }
  bool Init(int width, int height) { return Entry<InitVideoDriverFn>("InitVideoDriver")(window_, width, height); }
  bool Fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
  std::pair<int, int> WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
  }
  // The frame being composed, through the driver's own grab.
  RGBA FramePixel(int x, int y) {
    ImageHandle grab = Entry<GrabImageFn>("GrabImage")(x, y, 1, 1);
    const RGBA pixel = *Entry<LockImageFn>("LockImage")(grab);
    Entry<DestroyImageFn>("DestroyImage")(grab);
    return pixel;
  }

  test::TempDir dir_;
  std::string saved_config_;
  SDL_Window* window_ = nullptr;
  host::GameFiles files_;
  std::unique_ptr<DriverServices> services_;
  void* library_ = nullptr;
};

struct SettingsCase {
  const char* what;
  std::optional<std::string> ini;   // none: no file
  int window_width, window_height;  // for a 320 x 240 screen
  bool fullscreen;
  const char* filter;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.what; }

const std::string kShipped = "shipped";

const SettingsCase kSettings[] = {
    {"no file", std::nullopt, 640, 480, false, "nearest"},
    {"the shipped file", kShipped, 640, 480, false, "nearest"},
    {"scale and filter", "Scale=3\nFilter=1\nVSync=1\n", 960, 720, false, "linear"},
    {"scale 0", "Scale=0\n", 320, 240, false, "nearest"},
    {"negative scale", "Scale=-7\n", 320, 240, false, "nearest"},
    // No scale opens a window larger than the dummy display's 1024 x 768.
    {"huge scale", "Scale=99999999999\n", 960, 720, false, "nearest"},
    {"fullscreen", "Fullscreen=1\n", 640, 480, true, "nearest"},
    {"keys in a named section", "[Video]\nScale=5\nFullscreen=1\n", 640, 480, false, "nearest"},
    {"garbled", std::string("\xff\xfe\0Scale\n=\n\n[[[\nScale 3\n", 24) + std::string(5000, 'x'), 640, 480, false,
     "nearest"},
};

class SoftwareDriverSettingsTest : public SoftwareDriverTest, public testing::WithParamInterface<SettingsCase> {};

TEST_P(SoftwareDriverSettingsTest, ShapeTheWindow) {
  const SettingsCase& c = GetParam();
  std::optional<std::string> ini = c.ini;
  if (ini == kShipped) ini = test::ReadFile(TALVON_SOURCE_DIR "/drivers/software/software.ini");
  Load(ini);
  ASSERT_TRUE(Init(320, 240));
  if (!c.fullscreen) {
    EXPECT_EQ(WindowSize(), std::make_pair(c.window_width, c.window_height));
  }
  EXPECT_EQ(Fullscreen(), c.fullscreen);
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY), c.filter);
  EXPECT_TRUE(SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN);
  EXPECT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
}

INSTANTIATE_TEST_SUITE_P(Files, SoftwareDriverSettingsTest, testing::ValuesIn(kSettings));

// Centred at the size it is shown at, whatever size it had before, and with
// its corner on the display when it is larger than the display.
TEST_F(SoftwareDriverTest, TheWindowIsCentredAtItsScaledSize) {
  Load("Scale=3\n");
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &display), 0) << SDL_GetError();
  const struct { int width, height; } screens[] = {{320, 240}, {200, 100}, {display.w, 100}};
  for (const auto& screen : screens) {
    ASSERT_TRUE(Init(screen.width, screen.height));
    const auto [w, h] = WindowSize();
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    EXPECT_EQ(x, display.x + std::max(0, (display.w - w) / 2)) << screen.width << " x " << screen.height;
    EXPECT_EQ(y, display.y + std::max(0, (display.h - h) / 2)) << screen.width << " x " << screen.height;
  }
}

TEST_F(SoftwareDriverTest, ReadsTheFileNamedAfterItself) {
  dir_.Write("software.ini", "Scale=4\n");
  Load("Scale=1\n", "other");
  ASSERT_TRUE(Init(320, 240));
  EXPECT_EQ(WindowSize(), std::make_pair(320, 240));
}

// The runtime passes --scale and --fullscreen in the environment; for that
// run they stand for the file's values.
class SoftwareDriverOverrideTest : public SoftwareDriverTest {
 protected:
  bool InitWith(const char* variable, const char* value) {
    setenv(variable, value, 1);
    Load("Scale=1\nFullscreen=0\n");
    const bool started = Init(320, 240);
    unsetenv(variable);
    return started;
  }
};

TEST_F(SoftwareDriverOverrideTest, ScaleFromTheEnvironment) {
  ASSERT_TRUE(InitWith("TALVON_SCALE", "3"));
  EXPECT_EQ(WindowSize(), std::make_pair(960, 720));
  EXPECT_FALSE(Fullscreen());
}

TEST_F(SoftwareDriverOverrideTest, FullscreenFromTheEnvironment) {
  ASSERT_TRUE(InitWith("TALVON_FULLSCREEN", "1"));
  EXPECT_TRUE(Fullscreen());
}

// --fast: no flip waits for its turn. Held to 60 Hz, 120 flips would take 2 s.
TEST_F(SoftwareDriverOverrideTest, FastRunsHoldNoFlip) {
  ASSERT_TRUE(InitWith("TALVON_FAST", "1"));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 120; ++i) Entry<FlipScreenFn>("FlipScreen")();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(SoftwareDriverTest, NeedsAWindowAndASaneSize) {
  Load(std::nullopt);
  EXPECT_FALSE(Entry<InitVideoDriverFn>("InitVideoDriver")(nullptr, 320, 240));
  EXPECT_FALSE(Init(0, 240));
  EXPECT_FALSE(Init(1 << 20, 1 << 20));
  EXPECT_FALSE(Entry<FlipScreenFn>("FlipScreen")());
  EXPECT_TRUE(Init(320, 240));
}

// The driver opens only with a host's table of its own version, as large as
// it reads one: it would call past the end of a smaller one.
TEST_F(SoftwareDriverTest, OpensOnlyWithAHostOfItsVersion) {
  LoadUnconnected(std::nullopt);
  DriverServices services(files_, dir_ / "software.so");
  const auto connect = Entry<ConnectVideoDriverFn>("ConnectVideoDriver");
  EXPECT_FALSE(Init(320, 240));
  TalvonDriverHost other_version = services.Table(), smaller = services.Table();
  other_version.version += 1;
  smaller.size -= sizeof(void*);
  for (const TalvonDriverHost* table : {&other_version, &smaller, static_cast<TalvonDriverHost*>(nullptr)}) {
    EXPECT_EQ(connect(table), TALVON_VIDEO_DRIVER_VERSION);
    EXPECT_FALSE(Init(320, 240));
  }
  EXPECT_EQ(connect(&services.Table()), TALVON_VIDEO_DRIVER_VERSION);
  EXPECT_TRUE(Init(320, 240));
}

TEST_F(SoftwareDriverTest, SwitchesResolutionKeepingImages) {
  Load("Scale=2\n");
  ASSERT_TRUE(Init(320, 240));
  const std::vector<RGBA> green(4, RGBA{0, 200, 0, 255});
  ImageHandle image = Entry<CreateImageFn>("CreateImage")(2, 2, green.data());
  ASSERT_NE(image, nullptr);
  Entry<CloseVideoDriverFn>("CloseVideoDriver")();
  ASSERT_TRUE(Init(640, 480));
  EXPECT_EQ(WindowSize(), std::make_pair(640, 480));  // scale 2 would not fit the display
  EXPECT_TRUE(Entry<BlitImageFn>("BlitImage")(image, 638, 478));
  EXPECT_EQ(FramePixel(639, 479), (RGBA{0, 200, 0, 255}));
  EXPECT_EQ(FramePixel(637, 477), kOpaqueBlack);
  EXPECT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  // A second Init without a Close is a switch too.
  ASSERT_TRUE(Init(200, 100));
  EXPECT_EQ(WindowSize(), std::make_pair(400, 200));
  Entry<DestroyImageFn>("DestroyImage")(image);
}

void PushKey(SDL_Keycode key, Uint16 modifiers, Uint8 repeat) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

TEST_F(SoftwareDriverTest, AltEnterTogglesFullscreen) {
  Load(std::nullopt);
  ASSERT_TRUE(Init(320, 240));
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    Uint8 repeat;
    bool toggles;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_LALT, 0, true},  {SDLK_KP_ENTER, KMOD_RALT, 0, true},
      {SDLK_RETURN, KMOD_NONE, 0, false}, {SDLK_RETURN, KMOD_LALT, 1, false},
      {SDLK_a, KMOD_LALT, 0, false},      {SDLK_RETURN, KMOD_LALT | KMOD_LSHIFT, 0, true},
  };
  for (const Case& c : cases) {
    const bool before = Fullscreen();
    PushKey(c.key, c.modifiers, c.repeat);
    EXPECT_EQ(Fullscreen(), c.toggles ? !before : before) << SDL_GetKeyName(c.key) << " mod " << c.modifiers;
  }
  // The state outlives a resolution switch; a closed driver no longer listens.
  ASSERT_TRUE(Fullscreen());
  ASSERT_TRUE(Init(400, 300));
  EXPECT_TRUE(Fullscreen());
  Entry<CloseVideoDriverFn>("CloseVideoDriver")();
  PushKey(SDLK_RETURN, KMOD_LALT, 0);
  EXPECT_TRUE(Fullscreen());
}

TEST_F(SoftwareDriverTest, CtrlPlusAndMinusScaleTheWindowAndRememberIt) {
  Load("; the window\nScale = 2\nFilter=0\n");
  ASSERT_TRUE(Init(320, 240));
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    int scale;
  };
  const Case cases[] = {
      // 3 is the largest that fits the dummy display's 1024 x 768.
      {SDLK_EQUALS, KMOD_LCTRL, 3}, {SDLK_KP_PLUS, KMOD_RCTRL, 3},           {SDLK_MINUS, KMOD_LCTRL, 2},
      {SDLK_MINUS, KMOD_NONE, 2},   {SDLK_MINUS, KMOD_LCTRL | KMOD_LALT, 2}, {SDLK_KP_MINUS, KMOD_LCTRL, 1},
      {SDLK_MINUS, KMOD_LCTRL, 1},
  };
  for (const Case& c : cases) {
    PushKey(c.key, c.modifiers, 0);
    EXPECT_EQ(WindowSize(), std::make_pair(320 * c.scale, 240 * c.scale)) << SDL_GetKeyName(c.key);
  }
  // Remembered in the player's copy, the plug-in's own file as it was.
  EXPECT_EQ(test::ReadFile(dir_ / "config/talvon/software.ini"), "; the window\nScale=1\nFilter=0\n");
  EXPECT_EQ(test::ReadFile(dir_ / "software.ini"), "; the window\nScale = 2\nFilter=0\n");
  // The next opening takes the remembered scale.
  PushKey(SDLK_PLUS, KMOD_LCTRL, 0);
  ASSERT_TRUE(Init(200, 100));
  EXPECT_EQ(WindowSize(), std::make_pair(400, 200));
}

// The scale is read before any [section], and remembered there: a Scale of
// a section stays as it was and is not taken for the driver's.
TEST_F(SoftwareDriverTest, TheScaleIsRememberedBeforeTheSections) {
  const struct {
    const char* file;
    const char* remembered;
  } cases[] = {
      {"Filter=0\n[Video]\nScale=5\n", "Filter=0\nScale=1\n[Video]\nScale=5\n"},
      {"[Video]\nScale=5\n", "Scale=1\n[Video]\nScale=5\n"},
      {"Scale=3\n  [Video]\nScale=5", "Scale=1\n  [Video]\nScale=5\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir_ / "config");
    if (!library_) Load(c.file);
    dir_.Write("software.ini", c.file);
    ASSERT_TRUE(Init(320, 240));
    PushKey(SDLK_MINUS, KMOD_LCTRL, 0);
    PushKey(SDLK_MINUS, KMOD_LCTRL, 0);
    EXPECT_EQ(test::ReadFile(dir_ / "config/talvon/software.ini"), c.remembered) << c.file;
    ASSERT_TRUE(Init(200, 100));
    EXPECT_EQ(WindowSize(), std::make_pair(200, 100)) << c.file;
  }
}

// The screenshots beside this program.
std::set<std::filesystem::path> Screenshots(const std::filesystem::path& directory) {
  std::set<std::filesystem::path> found;
  std::error_code none_yet;
  for (const auto& entry : std::filesystem::directory_iterator(directory, none_yet)) found.insert(entry.path());
  return found;
}

TEST_F(SoftwareDriverTest, UnsyncedFlipsComeAtMostAtTheRefreshRate) {
  // The dummy display's rate is unknown: 60 Hz.
  Load("VSync=0\n");
  ASSERT_TRUE(Init(32, 32));
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 12; ++i) Entry<FlipScreenFn>("FlipScreen")();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(195));
}

// VSync=-1 and the runtime's --unpaced: no flip waits for its turn. Held to
// 60 Hz, 120 flips would take 2 s.
TEST_F(SoftwareDriverTest, UnpacedFlipsAreNotHeld) {
  const struct {
    const char* ini;
    const char* variable;
  } cases[] = {{"VSync=-1\n", nullptr}, {"VSync=1\n", "TALVON_UNPACED"}};
  for (const auto& c : cases) {
    if (c.variable) setenv(c.variable, "1", 1);
    dir_.Write("software.ini", c.ini);
    if (!library_) Load(std::nullopt);
    ASSERT_TRUE(Init(32, 32));
    if (c.variable) unsetenv(c.variable);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 120; ++i) Entry<FlipScreenFn>("FlipScreen")();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.ini;
  }
}

// The presenting paths: an SDL renderer (Renderer=gpu; on SDL's headless
// video, SDL's software renderer drawing into the window's surface) and the
// window's surface filled by the driver (Renderer=software, and what auto
// picks without a GPU). Both leave their picture in the window's surface,
// where these tests read it.
struct PathCase {
  const char* name;
  const char* renderer;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
const PathCase kPaths[] = {{"renderer", "gpu"}, {"window surface", "software"}, {"auto", "auto"}};

class SoftwareDriverPathTest : public SoftwareDriverTest, public testing::WithParamInterface<PathCase> {
 protected:
  // The driver with the path's renderer setting after `settings`.
  void LoadPath(const std::string& settings, const std::string& name = "software") {
    Load(settings + "Renderer=" + GetParam().renderer + "\n", name);
  }
};

// The window's pixel at (x, y) as red, green, blue.
std::vector<int> Shown(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return {};
  Uint32 pixel = 0;
  std::memcpy(&pixel, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  return {r, g, b};
}

// Every pixel of the window, row by row.
std::vector<std::vector<int>> WholeWindow(SDL_Window* window) {
  std::vector<std::vector<int>> pixels;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  for (int y = 0; surface && y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x) pixels.push_back(Shown(window, x, y));
  return pixels;
}

// A frame where every pixel differs from its neighbours, so a pixel off by
// one in the scaling shows.
std::vector<RGBA> Pattern(int width, int height) {
  std::vector<RGBA> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[y * width + x] =
          RGBA{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y), 255};
  return pixels;
}

TEST_P(SoftwareDriverPathTest, TakesThePathItIsSetTo) {
  LoadPath("Scale=2\n");
  ASSERT_TRUE(Init(320, 240));
  EXPECT_EQ(SDL_GetRenderer(window_) != nullptr, std::string(GetParam().renderer) == "gpu");
}

TEST_P(SoftwareDriverPathTest, PresentsTheFrameScaledToTheWindow) {
  LoadPath("Scale=2\n");
  ASSERT_TRUE(Init(320, 240));
  const std::vector<RGBA> block(4 * 3, RGBA{250, 20, 30, 255});
  Entry<DirectBlitFn>("DirectBlit")(10, 20, 4, 3, block.data(), kBlitOpaque);
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  // Game pixel (10, 20) is window pixels (20, 40) to (21, 41).
  const std::vector<int> red{250, 20, 30}, black{0, 0, 0};
  EXPECT_EQ(Shown(window_, 19, 40), black);
  for (int x = 20; x < 28; ++x) EXPECT_EQ(Shown(window_, x, 40), red) << x;
  EXPECT_EQ(Shown(window_, 28, 40), black);
  EXPECT_EQ(Shown(window_, 20, 45), red);
  EXPECT_EQ(Shown(window_, 20, 46), black);
}

// Whole scales while the window holds the game, centred on black; a smaller
// window shows all of it.
TEST_P(SoftwareDriverPathTest, AResizedWindowKeepsTheAspectAtWholeScalesWhenItFits) {
  LoadPath("Scale=1\n");
  ASSERT_TRUE(Init(32, 24));
  const std::vector<RGBA> white(32 * 24, kOpaqueWhite);
  Entry<DirectBlitFn>("DirectBlit")(0, 0, 32, 24, white.data(), kBlitOpaque);
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  const struct {
    int width, height;
    int left, top, right, bottom;  // the game's part of the window
  } cases[] = {{100, 50, 18, 1, 82, 49}, {70, 100, 3, 26, 67, 74}, {33, 25, 0, 0, 32, 24},
               {16, 24, 0, 6, 16, 18},   {32, 6, 12, 0, 20, 6},    {97, 73, 0, 0, 96, 72}};
  for (const auto& c : cases) {
    SDL_SetWindowSize(window_, c.width, c.height);
    const std::vector<int> white_shown{255, 255, 255}, black{0, 0, 0};
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        ASSERT_EQ(Shown(window_, x, y), inside ? white_shown : black)
            << c.width << " x " << c.height << " at " << x << ", " << y;
      }
    }
  }
}

// The same frames look the same in the window on both paths, at whole scales
// with even and odd bars.
TEST_P(SoftwareDriverPathTest, ShowsWhatTheRendererShows) {
  const std::vector<RGBA> pattern = Pattern(40, 30);
  const auto presented = [&](const std::string& name, const std::string& renderer) {
    Load("Scale=1\nRenderer=" + renderer + "\n", name);
    EXPECT_TRUE(Init(40, 30));
    Entry<DirectBlitFn>("DirectBlit")(0, 0, 40, 30, pattern.data(), kBlitOpaque);
    Entry<FlipScreenFn>("FlipScreen")();
    std::vector<std::vector<std::vector<int>>> windows;
    for (const auto& [w, h] : {std::pair{40, 30}, {80, 60}, {101, 97}, {123, 61}}) {
      SDL_SetWindowSize(window_, w, h);
      windows.push_back(WholeWindow(window_));
    }
    Entry<CloseVideoDriverFn>("CloseVideoDriver")();
    dlclose(library_);
    library_ = nullptr;
    SDL_SetWindowSize(window_, 100, 100);
    return windows;
  };
  EXPECT_EQ(presented("software", GetParam().renderer), presented("reference", "gpu"));
}

TEST_P(SoftwareDriverPathTest, MouseEventsArriveInGamePixels) {
  LoadPath("Scale=3\n");
  ASSERT_TRUE(Init(320, 240));
  const struct {
    int window_width, window_height;
    int x, y;
    int game_x, game_y;
  } cases[] = {{960, 720, 300, 151, 100, 50}, {1000, 720, 320, 151, 100, 50}, {1000, 720, 10, 0, -3, 0}};
  for (const auto& c : cases) {
    SDL_SetWindowSize(window_, c.window_width, c.window_height);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(window_);
    motion.motion.x = c.x;
    motion.motion.y = c.y;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    SDL_Event got{};
    while (SDL_PollEvent(&got) && got.type != SDL_MOUSEMOTION) {
    }
    ASSERT_EQ(got.type, SDL_MOUSEMOTION);
    EXPECT_EQ(got.motion.x, c.game_x) << c.window_width << " at " << c.x;
    EXPECT_EQ(got.motion.y, c.game_y) << c.window_width << " at " << c.x;
  }
}

TEST_P(SoftwareDriverPathTest, PrintScreenSavesThePresentedFrameAndNotesItOverTheWindowOnly) {
  LoadPath("Scale=1\n");
  ASSERT_TRUE(Init(64, 48));
  // Other test programs save theirs beside this one's at the same time, and
  // a name one of them leaves free again is taken anew: this one's is the
  // file written since the key showing a colour of this process's own, its
  // whole process id (below 2^22), which no other running process shares.
  const auto pid = static_cast<uint32_t>(getpid());
  const RGBA colour{static_cast<uint8_t>(pid), static_cast<uint8_t>(pid >> 8), static_cast<uint8_t>(pid >> 16), 255};
  const std::vector<RGBA> block(5 * 4, colour);
  Entry<DirectBlitFn>("DirectBlit")(40, 30, 5, 4, block.data(), kBlitOpaque);
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  const std::filesystem::path directory = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
  const auto pressed = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);

  PushKey(SDLK_PRINTSCREEN, KMOD_NONE, 0);
  Image32 picture;
  std::optional<std::filesystem::path> saved;
  for (const auto& path : Screenshots(directory)) {
    std::error_code gone;
    if (std::filesystem::last_write_time(path, gone) < pressed || gone ||
        !picture.Load(host::GameFiles(), path.string()))
      continue;
    if (picture.GetWidth() == 64 && picture.GetHeight() == 48 && picture.GetPixel(42, 31) == colour) saved = path;
    if (saved) break;
  }
  ASSERT_TRUE(saved);
  std::filesystem::remove(*saved);
  ASSERT_EQ(picture.GetWidth(), 64);
  ASSERT_EQ(picture.GetHeight(), 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(picture.GetPixel(x, y), FramePixel(x, y)) << x << "," << y;

  // The note is in the window, above a frame that stays black there, and
  // goes with the next flip after its time.
  int lit = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) lit += Shown(window_, x, y) == std::vector<int>{255, 255, 255};
  EXPECT_GT(lit, 10);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(FramePixel(x, y), kOpaqueBlack);
  SDL_Delay(1100);
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(Shown(window_, x, y), (std::vector<int>{0, 0, 0})) << x << "," << y;
}

// Paints the window's surface over, as another program's window would.
void Overpaint(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 250, 0, 0));
}

TEST_P(SoftwareDriverPathTest, AnUnchangedFrameIsNotPresentedAgainUntilTheWindowIsExposed) {
  LoadPath("Scale=1\n");
  ASSERT_TRUE(Init(32, 32));
  const std::vector<RGBA> grey(32 * 32, RGBA{100, 100, 100, 255});
  Entry<DirectBlitFn>("DirectBlit")(0, 0, 32, 32, grey.data(), kBlitOpaque);
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  ASSERT_EQ(Shown(window_, 0, 0).at(0), 100);
  Overpaint(window_);
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  EXPECT_EQ(Shown(window_, 0, 0).at(0), 250);
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(window_);
  SDL_PushEvent(&exposed);
  EXPECT_EQ(Shown(window_, 0, 0).at(0), 100);
  // A changed frame is presented: on the window's surface only its changed
  // rows are sent, the renderer sends it whole.
  Overpaint(window_);
  const RGBA white{255, 255, 255, 255};
  Entry<DirectBlitFn>("DirectBlit")(31, 31, 1, 1, &white, kBlitOpaque);
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  EXPECT_EQ(Shown(window_, 31, 31), (std::vector<int>{255, 255, 255}));
  const bool renderer = std::string(GetParam().renderer) == "gpu";
  EXPECT_EQ(Shown(window_, 0, 0).at(0), renderer ? 100 : 250);
}

INSTANTIATE_TEST_SUITE_P(Paths, SoftwareDriverPathTest, testing::ValuesIn(kPaths));

}  // namespace
}  // namespace talvon
