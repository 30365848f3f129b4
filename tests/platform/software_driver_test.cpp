// The software video driver on SDL's headless video: its settings file, its
// window, presenting, resolution switches, mouse scaling, the player's keys
// (Alt+Enter, Ctrl+plus and minus, PrintScreen) and the refresh limiter.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/VideoDriverInterface.h"
#include "resources/Image32.h"
#include "support/RecordingDriver.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

const char kBuiltDriver[] = TALVON_DIST "/system/video/software.so";

class SoftwareDriverTest : public testing::Test {
 protected:
  void SetUp() override {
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
  }

  // A copy of the built driver as <name>.so, beside <name>.ini holding `ini`
  // (no file when absent), loaded: a fresh instance for each test.
  void Load(std::optional<std::string> ini, const std::string& name = "software") {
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
  SDL_Window* window_ = nullptr;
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
    {"huge scale", "Scale=99999999999\n", 5120, 3840, false, "nearest"},
    {"fullscreen", "Fullscreen=1\n", 640, 480, true, "nearest"},
    {"keys in a named section", "[Video]\nScale=5\nFullscreen=1\n", 640, 480, false, "nearest"},
    {"garbled", std::string("\xff\xfe\0Scale\n=\n\n[[[\nScale 3\n", 24) + std::string(5000, 'x'), 640, 480, false,
     "nearest"},
};

class SoftwareDriverSettingsTest : public SoftwareDriverTest, public testing::WithParamInterface<SettingsCase> {};

TEST_P(SoftwareDriverSettingsTest, ShapeTheWindow) {
  const SettingsCase& c = GetParam();
  std::optional<std::string> ini = c.ini;
  if (ini == kShipped) ini = test::ReadFile(TALVON_DIST "/system/video/software.ini");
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

TEST_F(SoftwareDriverTest, NeedsAWindowAndASaneSize) {
  Load(std::nullopt);
  EXPECT_FALSE(Entry<InitVideoDriverFn>("InitVideoDriver")(nullptr, 320, 240));
  EXPECT_FALSE(Init(0, 240));
  EXPECT_FALSE(Init(1 << 20, 1 << 20));
  EXPECT_FALSE(Entry<FlipScreenFn>("FlipScreen")());
  EXPECT_TRUE(Init(320, 240));
}

TEST_F(SoftwareDriverTest, PresentsTheFrameScaledToTheWindow) {
  Load("Scale=2\n");
  ASSERT_TRUE(Init(320, 240));
  const std::vector<RGBA> block(4 * 3, RGBA{250, 20, 30, 255});
  Entry<DirectBlitFn>("DirectBlit")(10, 20, 4, 3, block.data(), kBlitOpaque);
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  // What reached the window: game pixel (10, 20) is window pixels (20, 40) to (21, 41).
  SDL_Renderer* renderer = SDL_GetRenderer(window_);
  ASSERT_NE(renderer, nullptr);
  SDL_RenderSetLogicalSize(renderer, 0, 0);  // read in window pixels
  Uint8 shown[4 * 4] = {};
  const SDL_Rect rect{19, 40, 4, 1};
  ASSERT_EQ(SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_RGBA32, shown, 16), 0) << SDL_GetError();
  EXPECT_EQ((std::vector<int>{shown[0], shown[1], shown[2]}), (std::vector<int>{0, 0, 0}));
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ((std::vector<int>{shown[4 * i], shown[4 * i + 1], shown[4 * i + 2]}), (std::vector<int>{250, 20, 30}));
}

TEST_F(SoftwareDriverTest, SwitchesResolutionKeepingImages) {
  Load("Scale=2\n");
  ASSERT_TRUE(Init(320, 240));
  const std::vector<RGBA> green(4, RGBA{0, 200, 0, 255});
  ImageHandle image = Entry<CreateImageFn>("CreateImage")(2, 2, green.data());
  ASSERT_NE(image, nullptr);
  Entry<CloseVideoDriverFn>("CloseVideoDriver")();
  ASSERT_TRUE(Init(640, 480));
  EXPECT_EQ(WindowSize(), std::make_pair(1280, 960));
  EXPECT_TRUE(Entry<BlitImageFn>("BlitImage")(image, 638, 478));
  EXPECT_EQ(FramePixel(639, 479), (RGBA{0, 200, 0, 255}));
  EXPECT_EQ(FramePixel(637, 477), kOpaqueBlack);
  EXPECT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  // A second Init without a Close is a switch too.
  ASSERT_TRUE(Init(200, 100));
  EXPECT_EQ(WindowSize(), std::make_pair(400, 200));
  Entry<DestroyImageFn>("DestroyImage")(image);
}

TEST_F(SoftwareDriverTest, MouseEventsArriveInGamePixels) {
  Load("Scale=3\n");
  ASSERT_TRUE(Init(320, 240));
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(window_);
  motion.motion.x = 300;
  motion.motion.y = 151;
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  SDL_Event got{};
  while (SDL_PollEvent(&got) && got.type != SDL_MOUSEMOTION) {
  }
  ASSERT_EQ(got.type, SDL_MOUSEMOTION);
  EXPECT_EQ(got.motion.x, 100);
  EXPECT_EQ(got.motion.y, 50);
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
      {SDLK_EQUALS, KMOD_LCTRL, 3}, {SDLK_KP_PLUS, KMOD_RCTRL, 4},  {SDLK_MINUS, KMOD_LCTRL, 3},
      {SDLK_MINUS, KMOD_NONE, 3},   {SDLK_MINUS, KMOD_LCTRL | KMOD_LALT, 3}, {SDLK_KP_MINUS, KMOD_LCTRL, 2},
      {SDLK_MINUS, KMOD_LCTRL, 1},  {SDLK_MINUS, KMOD_LCTRL, 1},
  };
  for (const Case& c : cases) {
    PushKey(c.key, c.modifiers, 0);
    EXPECT_EQ(WindowSize(), std::make_pair(320 * c.scale, 240 * c.scale)) << SDL_GetKeyName(c.key);
  }
  EXPECT_EQ(test::ReadFile(dir_ / "software.ini"), "; the window\nScale=1\nFilter=0\n");
  // The next opening takes the remembered scale.
  PushKey(SDLK_PLUS, KMOD_LCTRL, 0);
  ASSERT_TRUE(Init(200, 100));
  EXPECT_EQ(WindowSize(), std::make_pair(400, 200));
}

TEST_F(SoftwareDriverTest, AResizedWindowKeepsTheAspectAtWholeScalesWhenItFits) {
  Load("Scale=1\n");
  ASSERT_TRUE(Init(320, 240));
  SDL_Renderer* renderer = SDL_GetRenderer(window_);
  ASSERT_NE(renderer, nullptr);
  const struct {
    int width, height;
    float scale;
  } cases[] = {{1000, 500, 2.0f}, {700, 1000, 2.0f}, {330, 250, 1.0f}, {160, 240, 0.5f}, {320, 60, 0.25f}};
  for (const auto& c : cases) {
    SDL_SetWindowSize(window_, c.width, c.height);
    float x = 0, y = 0;
    SDL_RenderGetScale(renderer, &x, &y);
    EXPECT_FLOAT_EQ(x, c.scale) << c.width << " x " << c.height;
    EXPECT_FLOAT_EQ(y, c.scale) << c.width << " x " << c.height;
  }
}

// The newest screenshot beside this program, or none.
std::optional<std::filesystem::path> NewestScreenshot(const std::filesystem::path& directory) {
  std::optional<std::filesystem::path> newest;
  if (!std::filesystem::is_directory(directory)) return newest;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (!newest || entry.last_write_time() > std::filesystem::last_write_time(*newest)) newest = entry.path();
  return newest;
}

TEST_F(SoftwareDriverTest, PrintScreenSavesThePresentedFrameAndNotesItOverTheWindowOnly) {
  Load("Scale=1\n");
  ASSERT_TRUE(Init(64, 48));
  const std::vector<RGBA> block(5 * 4, RGBA{250, 20, 30, 255});
  Entry<DirectBlitFn>("DirectBlit")(40, 30, 5, 4, block.data(), kBlitOpaque);
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  const std::filesystem::path directory = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
  const auto before = NewestScreenshot(directory);

  PushKey(SDLK_PRINTSCREEN, KMOD_NONE, 0);
  const auto saved = NewestScreenshot(directory);
  ASSERT_TRUE(saved && saved != before);
  Image32 picture;
  ASSERT_TRUE(picture.Load(saved->string()));
  std::filesystem::remove(*saved);
  ASSERT_EQ(picture.GetWidth(), 64);
  ASSERT_EQ(picture.GetHeight(), 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(picture.GetPixel(x, y), FramePixel(x, y)) << x << "," << y;
  EXPECT_EQ(picture.GetPixel(42, 31), (RGBA{250, 20, 30, 255}));

  // The note is in the window, above a frame that stays black there.
  SDL_Renderer* renderer = SDL_GetRenderer(window_);
  const SDL_Rect corner{0, 0, 16, 8};
  Uint8 shown[16 * 8 * 4] = {};
  ASSERT_EQ(SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_RGBA32, shown, 16 * 4), 0) << SDL_GetError();
  int lit = 0;
  for (int i = 0; i < 16 * 8; ++i) lit += shown[4 * i] == 255;
  EXPECT_GT(lit, 10);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(FramePixel(x, y), kOpaqueBlack);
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

// The red of the window's top-left pixel, as last presented.
int ShownRed(SDL_Renderer* renderer) {
  Uint8 pixel[4] = {};
  const SDL_Rect rect{0, 0, 1, 1};
  SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_RGBA32, pixel, 4);
  return pixel[0];
}

TEST_F(SoftwareDriverTest, AnUnchangedFrameIsNotPresentedAgainUntilTheWindowIsExposed) {
  Load("Scale=1\n");
  ASSERT_TRUE(Init(32, 32));
  const std::vector<RGBA> grey(32 * 32, RGBA{100, 100, 100, 255});
  Entry<DirectBlitFn>("DirectBlit")(0, 0, 32, 32, grey.data(), kBlitOpaque);
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  SDL_Renderer* renderer = SDL_GetRenderer(window_);
  ASSERT_EQ(ShownRed(renderer), 100);
  // Something else paints the window: the same frame flipped again leaves it.
  SDL_SetRenderDrawColor(renderer, 250, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  EXPECT_EQ(ShownRed(renderer), 250);
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(window_);
  SDL_PushEvent(&exposed);
  EXPECT_EQ(ShownRed(renderer), 100);
  // A changed frame is presented.
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  const RGBA white{255, 255, 255, 255};
  Entry<DirectBlitFn>("DirectBlit")(31, 31, 1, 1, &white, kBlitOpaque);
  ASSERT_TRUE(Entry<FlipScreenFn>("FlipScreen")());
  EXPECT_EQ(ShownRed(renderer), 100);
}

}  // namespace
}  // namespace talvon
