// Menus executed on the recording driver with keys pressed between frames.
#include "resources/Menu.h"
#include "platform/Platform.h"
#include "platform/host/GameFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <filesystem>
#include <map>

#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "platform/host/FileSystem.h"
#include "resources/Font.h"
#include "resources/RfnFile.h"
#include "resources/WindowStyle.h"
#include "support/Events.h"
#include "support/KeysAtFlips.h"
#include "support/RecordingDriver.h"
#include "support/TempDir.h"
#include "support/WindowStyleWriter.h"

namespace talvon {
namespace {

using test::KeyBatches;
using test::KeysAtFlips;

constexpr SDL_Scancode kUp = SDL_SCANCODE_UP;
constexpr SDL_Scancode kDown = SDL_SCANCODE_DOWN;
constexpr SDL_Scancode kLeft = SDL_SCANCODE_LEFT;
constexpr SDL_Scancode kRight = SDL_SCANCODE_RIGHT;
constexpr SDL_Scancode kEnter = SDL_SCANCODE_RETURN;
constexpr SDL_Scancode kEscape = SDL_SCANCODE_ESCAPE;

// Digit d is drawn as one (d + 1) x 4 white block; every other character is 1 x 4.
void ReadDigitFont(Font& font) {
  std::vector<Image32> glyphs(kRfnCharacterCount, Image32(1, 4));
  for (int d = 0; d < 10; ++d) glyphs['0' + d] = Image32(d + 1, 4);
  for (Image32& glyph : glyphs)
    for (int y = 0; y < glyph.GetHeight(); ++y)
      for (int x = 0; x < glyph.GetWidth(); ++x) glyph.SetPixel(x, y, kOpaqueWhite);
  const std::vector<uint8_t> file = EncodeRfn(glyphs, 2);
  ASSERT_TRUE(font.Read(file.data(), file.size()));
}

ImageHandle SolidImage(const VideoDriver& video, int width, int height) {
  const std::vector<RGBA> pixels(static_cast<size_t>(width) * height, RGBA{0, 255, 0, 255});
  return video.CreateImage(width, height, pixels.data());
}

Menu MenuOf(int count) {
  Menu menu;
  for (int i = 0; i < count; ++i) menu.AddItem(std::to_string(i));
  return menu;
}

// The recording driver loaded as the screen (320 x 240), a digit font and
// three arrows: 8 x 8, up 6 x 4, down 6 x 5.
class MenuTest : public testing::Test {
 protected:
  void SetUp() override {
    test::StartEvents(platform_.window);
    ASSERT_TRUE(driver_.Load());
    ReadDigitFont(font_);
    arrows_ = {SolidImage(Video(), 8, 8), SolidImage(Video(), 6, 4), SolidImage(Video(), 6, 5)};
    objects_ = SystemObjects{&font_, nullptr, arrows_[0], arrows_[1], arrows_[2]};
    names_ = {{driver_.ImageId(objects_.arrow), "arrow"},
              {driver_.ImageId(objects_.up_arrow), "up"},
              {driver_.ImageId(objects_.down_arrow), "down"}};
    // The digits' images, made now, so that a logged blit of one names the
    // digit it writes.
    font_.DrawText(0, 0, "0123456789");
    const std::vector<DriverCall> made = driver_.CallsNamed("CreateImage");
    ASSERT_GE(made.size(), 10u);
    for (int d = 0; d < 10; ++d) names_[made[made.size() - 10 + d].args[2]] = std::to_string(d);
    Video().ApplyColorMask(kOpaqueBlack);
    driver_.Clear();
  }
  void TearDown() override {
    for (ImageHandle image : arrows_) Video().DestroyImage(image);
  }

  const VideoDriver& Video() const { return platform_.screen.Video(); }

  int Run(const Menu& menu, bool vertical, KeyBatches keys, int x = 20, int y = 30, int width = 100, int height = 64,
          int spacing = 16) {
    KeysAtFlips pressing(std::move(keys));
    const int chosen = vertical ? menu.ExecuteVertical(platform_, objects_, x, y, width, height, spacing)
                                : menu.ExecuteHorizontal(platform_, objects_, x, y, width, height, spacing);
    EXPECT_FALSE(pressing.RanOut()) << "the menu wanted more keys";
    return chosen;
  }

  // Each flipped frame as the items and arrows it drew, in drawing order:
  // "3@36,30" is item 3 written at (36, 30), "arrow@20,30" the arrow there.
  std::vector<std::string> Frames() const {
    std::vector<std::string> frames(1);
    for (const DriverCall& call : driver_.Calls()) {
      std::string seen;
      if (call.name == "FlipScreen") {
        frames.emplace_back();
      } else if (call.name == "BlitImage" && names_.count(call.args[0])) {
        seen = names_.at(call.args[0]) + "@" + std::to_string(call.args[1]) + "," + std::to_string(call.args[2]);
      }
      if (!seen.empty()) frames.back() += (frames.back().empty() ? "" : " ") + seen;
    }
    frames.pop_back();  // nothing is drawn after the last flip
    return frames;
  }

  Platform platform_;
  RecordingScreen driver_{platform_};
  Font font_{platform_.screen.Video()};
  std::array<ImageHandle, 3> arrows_{};
  SystemObjects objects_;  // lends the arrows; a test may leave some out
  std::map<long long, std::string> names_;
};

TEST_F(MenuTest, TenItemsInA64HighWindowShowFourAndScrollWithBothArrows) {
  const Menu menu = MenuOf(10);
  EXPECT_EQ(Run(menu, true, {{kDown, kDown, kDown, kDown}, {kEnter}}), 4);
  // The down arrow sits at the window's right edge, its bottom on the last row's end (30 + 4 x 16).
  EXPECT_EQ(Frames(), (std::vector<std::string>{
                          "0@36,30 1@36,46 2@36,62 3@36,78 arrow@20,30 down@114,89",
                          "1@36,30 2@36,46 3@36,62 4@36,78 arrow@20,78 up@114,30 down@114,89",
                      }));
}

// A game's wrapping menu scrolls the list to show the other end: the last
// four items with only the up arrow, then the first four again.
TEST_F(MenuTest, WrappingScrollsToTheOtherEnd) {
  const Menu menu = MenuOf(10);
  objects_.wrap = true;
  EXPECT_EQ(Run(menu, true, {{kUp}, {kDown}, {kEnter}}), 0);
  EXPECT_EQ(Frames(), (std::vector<std::string>{
                          "0@36,30 1@36,46 2@36,62 3@36,78 arrow@20,30 down@114,89",
                          "6@36,30 7@36,46 8@36,62 9@36,78 arrow@20,78 up@114,30",
                          "0@36,30 1@36,46 2@36,62 3@36,78 arrow@20,30 down@114,89",
                      }));
}

TEST_F(MenuTest, HorizontalMenusMoveWithLeftAndRightAndShowNoUpOrDownArrow) {
  const Menu menu = MenuOf(5);
  // 64 wide, columns of 32: two items show.
  EXPECT_EQ(Run(menu, false, {{kDown, kUp}, {kRight, kRight}, {kLeft}, {kEnter}}, 20, 30, 64, 16, 32), 1);
  EXPECT_EQ(Frames(), (std::vector<std::string>{
                          "0@36,30 1@68,30 arrow@20,30",
                          "0@36,30 1@68,30 arrow@20,30",
                          "1@36,30 2@68,30 arrow@52,30",
                          "1@36,30 2@68,30 arrow@20,30",
                      }));
}

struct ChoiceCase {
  const char* name;
  int items;
  bool vertical;
  std::vector<SDL_Scancode> before;  // queued before the menu starts
  KeyBatches keys;                   // tapped after each frame
  int chosen;                        // by a menu that keeps to its ends
  int chosen_wrapping;               // by a game's wrapping menu
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class MenuChoice : public MenuTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(MenuChoice, ReturnsTheChosenIndexOrMinusOne) {
  const ChoiceCase& c = GetParam();
  for (const bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapping" : "keeping to its ends");
    objects_.wrap = wrap;
    for (SDL_Scancode key : c.before) test::TapScancode(key);
    EXPECT_EQ(Run(MenuOf(c.items), c.vertical, c.keys), wrap ? c.chosen_wrapping : c.chosen);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuChoice,
    testing::Values(ChoiceCase{"up_on_the_first_item", 3, true, {}, {{kUp}, {kEnter}}, 0, 2},
                    ChoiceCase{"down_on_the_last_item", 3, true, {}, {{kDown, kDown, kDown, kDown}, {kEnter}}, 2, 1},
                    ChoiceCase{"one_item", 1, true, {}, {{kUp, kDown, kDown}, {kEnter}}, 0, 0},
                    ChoiceCase{"down_then_up_past_the_first", 3, true, {}, {{kDown, kUp, kUp}, {kEnter}}, 0, 2},
                    ChoiceCase{"escape_after_moving_cancels", 3, true, {}, {{kDown}, {kDown}, {kEscape}}, -1, -1},
                    ChoiceCase{"keys_behind_enter_in_its_batch_still_move", 3, true, {}, {{kEnter, kDown}}, 1, 1},
                    ChoiceCase{"up_behind_escape_leaves_it_cancelled", 3, true, {}, {{kEscape, kUp}}, -1, -1},
                    ChoiceCase{
                        "keys_queued_before_the_menu_are_discarded", 3, true, {kDown, kDown, kEnter}, {{kEnter}}, 0, 0},
                    ChoiceCase{"empty_menu_enter_gives_0", 0, true, {}, {{kDown, kUp, kEnter}}, 0, 0},
                    ChoiceCase{"empty_menu_escape_gives_minus_1", 0, true, {}, {{kEscape}}, -1, -1},
                    ChoiceCase{"horizontal_ignores_up_and_down", 3, false, {}, {{kDown, kUp, kEnter}}, 0, 0},
                    ChoiceCase{"horizontal_right_then_left", 3, false, {}, {{kRight, kRight, kLeft, kEnter}}, 1, 1},
                    ChoiceCase{"horizontal_left_on_the_first", 3, false, {}, {{kLeft, kEnter}}, 0, 2},
                    ChoiceCase{"horizontal_right_on_the_last", 3, false, {}, {{kRight, kRight, kRight, kEnter}}, 2, 0}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTest, AnEmptyMenuShowsItsWindowAndTheArrowAtTheCorner) {
  WindowStyle style(Video());
  test::TempDir files;
  const std::vector<uint8_t> bytes = test::EncodeWindowStyle(
      test::SizedWindowStyle({{{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {8, 8}}}));
  ASSERT_TRUE(style.Load(host::GameFiles(), files.Write("frame.rws", std::string(bytes.begin(), bytes.end()))));
  objects_.window_style = &style;
  driver_.Clear();
  EXPECT_EQ(Run(Menu(), true, {{kEnter}}), 0);
  EXPECT_EQ(Frames(), (std::vector<std::string>{"arrow@20,30"}));
  EXPECT_EQ(driver_.Pixel(20 + 50, 30 + 50), (RGBA{9, 0, 0, 255}));  // the background part fills the inside
  EXPECT_EQ(driver_.Pixel(17, 50), (RGBA{8, 0, 0, 255}));            // the left edge lies against it
}

// A spacing of 0 or less, or a window lower than one row, still shows the
// selected item, and moving scrolls it into view.
TEST_F(MenuTest, OneItemShowsWhenTheSpacingOrWindowLeavesRoomForNone) {
  objects_.up_arrow = objects_.down_arrow = nullptr;
  const struct {
    int height;
    int spacing;
  } cases[] = {{64, 0}, {64, -16}, {8, 16}};
  for (const auto& c : cases) {
    driver_.Clear();
    EXPECT_EQ(Run(MenuOf(4), true, {{kDown, kDown}, {kEnter}}, 20, 30, 100, c.height, c.spacing), 2);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"0@36,30 arrow@20,30", "2@36,30 arrow@20,30"}))
        << c.height << " / " << c.spacing;
  }
}

TEST_F(MenuTest, ExtremeCoordinatesAndSizesStillChoose) {
  const struct {
    int x, y, width, height, spacing;
  } cases[] = {{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
               {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1},
               {INT_MAX - 5, 0, INT_MIN, INT_MIN, INT_MIN},
               {0, INT_MIN + 3, 300, INT_MAX, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run(MenuOf(3), c.x % 2 == 0, {{kDown, kRight}, {kEnter}}, c.x, c.y, c.width, c.height, c.spacing), 1)
        << c.x << ", " << c.y;
  }
}

TEST_F(MenuTest, TheScreenBehindIsGrabbedOnceAndItemsAreCutToTheWindow) {
  Video().SetClippingRectangle(0, 0, 300, 200);
  Menu menu;
  menu.AddItem("99999999");  // 80 pixels wide, in a window 40 wide
  const int live = driver_.LiveImages();
  driver_.Clear();
  EXPECT_EQ(Run(menu, true, {{kDown}, {kDown}, {kEnter}}, 20, 30, 40, 64, 16), 0);
  EXPECT_EQ(driver_.CountNamed("GrabImage"), 1u);
  const std::vector<DriverCall> grabs = driver_.CallsNamed("GrabImage");
  EXPECT_EQ(grabs[0].args, (std::vector<long long>{0, 0, 320, 240, grabs[0].args[4]}));
  size_t background_blits = 0;
  for (const DriverCall& call : driver_.CallsNamed("BlitImage"))
    background_blits += call.args == std::vector<long long>{grabs[0].args[4], 0, 0};
  EXPECT_EQ(background_blits, driver_.CountNamed("FlipScreen"));
  EXPECT_EQ(driver_.LiveImages(), live);  // the background is destroyed
  EXPECT_EQ(driver_.Pixel(36, 31), kOpaqueWhite);
  EXPECT_EQ(driver_.Pixel(60, 31), kOpaqueBlack);  // past the window's right side at 60
  int x = 0, y = 0, width = 0, height = 0;
  Video().GetClippingRectangle(&x, &y, &width, &height);
  EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{0, 0, 300, 200}));
}

// Ten items with those disabled.
Menu MenuWithout(std::initializer_list<int> disabled, int count = 10) {
  Menu menu = MenuOf(count);
  for (int item : disabled) EXPECT_TRUE(menu.SetItemEnabled(item, false));
  return menu;
}

class DisabledItemsTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The digits dimmed (white at half alpha) are named "~d"; the font is white again after.
    font_.SetColor(RGBA{255, 255, 255, 127});
    font_.DrawText(0, 0, "0123456789");
    const std::vector<DriverCall> made = driver_.CallsNamed("CreateImage");
    ASSERT_EQ(made.size(), 10u);
    for (int d = 0; d < 10; ++d) names_[made[d].args[2]] = "~" + std::to_string(d);
    font_.SetColor(kOpaqueWhite);
    driver_.Clear();
  }
};

// Disabled items are drawn dimmed where they stand; the arrow passes over
// them, scrolling as far as the next enabled item needs, and the font's
// colour is given back.
TEST_F(DisabledItemsTest, AreDrawnDimmedAndSkippedByTheArrow) {
  const Menu menu = MenuWithout({0, 2, 4, 5, 6, 7});
  EXPECT_EQ(Run(menu, true, {{kDown}, {kDown}, {kUp, kUp}, {kEnter}}), 1);
  EXPECT_EQ(Frames(), (std::vector<std::string>{
                          "~0@36,30 1@36,46 ~2@36,62 3@36,78 arrow@20,46 down@114,89",
                          "~0@36,30 1@36,46 ~2@36,62 3@36,78 arrow@20,78 down@114,89",
                          "~5@36,30 ~6@36,46 ~7@36,62 8@36,78 arrow@20,78 up@114,30 down@114,89",
                          "1@36,30 ~2@36,46 3@36,62 ~4@36,78 arrow@20,30 up@114,30 down@114,89",
                      }));
  EXPECT_EQ(font_.GetColor(), kOpaqueWhite);
  EXPECT_FALSE(menu.IsItemEnabled(0));
  EXPECT_TRUE(menu.IsItemEnabled(1));
}

// With every item disabled nothing can be chosen, so nothing hangs: no
// arrow, Enter and the arrows do nothing, Escape cancels.
TEST_F(DisabledItemsTest, AMenuOfDisabledItemsOnlyCancels) {
  for (const bool wrap : {false, true}) {
    objects_.wrap = wrap;
    driver_.Clear();
    EXPECT_EQ(Run(MenuWithout({0, 1}, 2), true, {{kEnter, kDown, kUp}, {kEnter}, {kEscape}}), -1);
    EXPECT_EQ(Frames(), std::vector<std::string>(3, "~0@36,30 ~1@36,46"));
    EXPECT_EQ(Run(MenuWithout({0, 1, 2}, 3), false, {{kRight, kLeft, kEnter}, {kEscape, kEnter}}, 20, 30, 96, 16, 32),
              -1);
  }
}

TEST_F(DisabledItemsTest, IndexesTheMenuLacksChangeNothing) {
  Menu menu = MenuOf(2);
  EXPECT_FALSE(menu.SetItemEnabled(2, false));
  EXPECT_FALSE(menu.SetItemEnabled(-1, false));
  EXPECT_FALSE(menu.IsItemEnabled(2));
  menu.AddItem("x", false);
  EXPECT_FALSE(menu.IsItemEnabled(2));
  EXPECT_TRUE(menu.SetItemEnabled(2, true));
  EXPECT_TRUE(menu.IsItemEnabled(2));
}

struct DisabledCase {
  const char* name;
  int items;
  std::vector<int> disabled;
  KeyBatches keys;
  int chosen;           // keeping to its ends
  int chosen_wrapping;  // a game's wrapping menu
};

void PrintTo(const DisabledCase& c, std::ostream* os) { *os << c.name; }

class DisabledChoice : public MenuTest, public testing::WithParamInterface<DisabledCase> {};

TEST_P(DisabledChoice, ChoosesOnlyEnabledItems) {
  const DisabledCase& c = GetParam();
  for (const bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapping" : "keeping to its ends");
    objects_.wrap = wrap;
    Menu menu = MenuOf(c.items);
    for (int item : c.disabled) menu.SetItemEnabled(item, false);
    EXPECT_EQ(Run(menu, true, c.keys), wrap ? c.chosen_wrapping : c.chosen);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DisabledChoice,
    testing::Values(DisabledCase{"starts_at_the_first_enabled", 4, {0, 1}, {{kEnter}}, 2, 2},
                    DisabledCase{"starts_scrolled_to_it", 10, {0, 1, 2, 3, 4, 5}, {{kEnter}}, 6, 6},
                    DisabledCase{"up_past_the_first_enabled", 4, {0, 3}, {{kUp}, {kEnter}}, 1, 2},
                    DisabledCase{"down_past_the_last_enabled", 4, {0, 3}, {{kDown, kDown}, {kEnter}}, 2, 1},
                    DisabledCase{"one_enabled_item_stays", 3, {0, 2}, {{kDown, kUp, kDown}, {kEnter}}, 1, 1},
                    DisabledCase{"escape_then_down_picks_the_first_enabled", 3, {0}, {{kEscape, kDown}}, 1, 1},
                    DisabledCase{"escape_then_up_stays_cancelled", 3, {0}, {{kEscape, kUp}}, -1, -1}),
    [](const testing::TestParamInfo<DisabledCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvon
