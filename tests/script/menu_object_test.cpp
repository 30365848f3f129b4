// The menu object, driven from scripts, with keys pressed between frames.
#include <string>
#include <vector>

#include "ScriptTest.h"
#include "platform/VideoDriver.h"
#include "support/Events.h"
#include "support/KeysAtFlips.h"
#include "support/RecordingDriver.h"

namespace talvon::test {
namespace {

// Gives each test an empty script and an engine with a known font and arrow, and records the
// driver calls that the menus make.
class MenuObjectTest : public ScriptTest {
 protected:
  void SetUp() override {
    StartEvents(platform_.window);
    ASSERT_TRUE(video_.Load());
    ReadBlockFont(font_);
    engine_.font = &font_;
    // A plain opaque 8 by 8 square is enough, as the tests tell the arrow by its image id and not
    // by its look.
    const std::vector<RGBA> green(8 * 8, RGBA{0, 255, 0, 255});
    engine_.arrows[0] = platform_.screen.Video().CreateImage(8, 8, green.data());
    script_ = Load("");
    ASSERT_TRUE(loaded_);
    // Cleared last, so that the calls which the tests count and compare leave out those of the
    // set-up above.
    video_.Clear();
  }
  // The script is released first, so none of its menus is left when the arrow image goes.
  void TearDown() override {
    script_.reset();
    platform_.screen.Video().DestroyImage(engine_.arrows[0]);
  }

  // Evaluates the code while the keys are pressed, one batch after each flip.
  std::string EvalPressing(const std::string& code, KeyBatches keys) {
    // The keys are moved from this function's own copy, so a case table keeps its batches. The
    // object has to live through the evaluation, as that is when the flips come.
    KeysAtFlips pressing(std::move(keys));
    const std::string result = EvalText(*script_, code);
    EXPECT_FALSE(pressing.RanOut()) << code;
    return result;
  }

  // Members are destroyed in reverse order, so a script that is still held goes before the font
  // and the recording.
  RecordingScreen video_{platform_};
  Font font_{platform_.screen.Video()};
  ScriptContextPtr script_;
};

TEST_F(MenuObjectTest, MenuMakesAMenuObjectWithItsMethods) {
  // Each listed name ends in the method's length: addItem1 is addItem with one required argument,
  // its optional second one not counted. The comparison also fixes the order of the methods.
  EXPECT_EQ(EvalText(*script_,
                     "var m = Menu(), p = Object.getPrototypeOf(m);"
                     "String(m) + ' ' + String(new Menu()) + ' ' +"
                     "Object.getOwnPropertyNames(p).map(function (k) { return k + p[k].length }).join(' ')"),
            "[object menu] [object menu] addItem1 setItemEnabled2 executeVertical5 executeHorizontal5");
  EXPECT_FALSE(script_->HasError());
}

TEST_F(MenuObjectTest, TooFewArgumentsStopTheScriptWithTheMethodsMessage) {
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"m.addItem()", "tlMenuAddItem called with less than 1 parameters"},
      {"m.setItemEnabled(0)", "tlMenuSetItemEnabled called with less than 2 parameters"},
      {"m.executeVertical(0, 0, 100, 100)", "tlMenuExecuteVertical called with less than 5 parameters"},
      {"m.executeHorizontal(0, 0, 100, 100)", "tlMenuExecuteHorizontal called with less than 5 parameters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // A recorded error stays with its context, so each case needs a new script.
    script_ = Load("var m = Menu(), after = 'not run';");
    // The stop is no exception that a script can catch: neither assignment to after runs, and the
    // evaluation itself fails.
    EXPECT_EQ(EvalText(*script_, std::string("try { ") + c.call + "; after = 'ran' } catch (e) { after = 'caught' }"),
              "<threw>");
    EXPECT_EQ(EvalText(*script_, "after"), "not run");
    EXPECT_EQ(script_->Error().message, c.message);
  }
  EXPECT_EQ(video_.CountNamed("FlipScreen"), 0u);
}

TEST_F(MenuObjectTest, ExecutionsReturnTheChosenIndexOrMinusOne) {
  // A menu without items still answers Return, with 0. With three items, two Rights in one batch
  // move the choice from 0 to 2, so both presses count.
  const struct {
    const char* code;
    KeyBatches keys;
    const char* result;
  } cases[] = {
      {"Menu().executeVertical(0, 0, 100, 100, 16)", {{SDL_SCANCODE_RETURN}}, "0"},
      {"Menu().executeVertical(0, 0, 100, 100, 16)", {{SDL_SCANCODE_ESCAPE}}, "-1"},
      {"var m = Menu(); m.addItem('a'); m.addItem('b'); m.addItem(3); m.executeHorizontal(0, 0, 100, 16, 30)",
       {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT}, {SDL_SCANCODE_RETURN}},
       "2"},
      // Each execution starts again at the first item.
      {"var m = Menu(); m.addItem('a'); m.addItem('b');"
       "[m.executeVertical(0, 0, 100, 100, 16), m.executeVertical(0, 0, 100, 100, 16)].join()",
       {{SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN}, {SDL_SCANCODE_RETURN}},
       "1,0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EvalPressing(c.code, c.keys), c.result) << c.code;
  }
  EXPECT_FALSE(script_->HasError());
}

// addItem's second argument and setItemEnabled take an item out of the
// choice; left out or undefined, the item is enabled as ever.
TEST_F(MenuObjectTest, DisabledItemsAreNotChosen) {
  // In the first row false and 0 disable items 0 and 1, so Return picks 2, and Down with Return
  // picks 3. In the second only item 1 is left and Down stays on it. In the third 1.4 is taken as
  // item 1, and the truthy {} enables item 0 again.
  const struct {
    const char* items;
    const char* result;
  } cases[] = {
      {"m.addItem('a', false); m.addItem('b', 0); m.addItem('c', undefined); m.addItem('d')", "2,3"},
      {"m.addItem('a'); m.addItem('b', 'yes'); m.addItem('c', null); m.setItemEnabled('0', '')", "1,1"},
      {"m.addItem('a', false); m.addItem('b'); m.setItemEnabled(1.4, false); m.setItemEnabled(0, {})", "0,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    EvalText(*script_, std::string("var m = Menu();") + c.items);
    // The first execution ends with the first batch, and the second one gets the other two.
    EXPECT_EQ(EvalPressing("[m.executeVertical(0, 0, 100, 100, 16), m.executeVertical(0, 0, 100, 100, 16)].join()",
                           {{SDL_SCANCODE_RETURN}, {SDL_SCANCODE_DOWN}, {SDL_SCANCODE_RETURN}}),
              c.result);
  }
  EXPECT_FALSE(script_->HasError());
  EXPECT_EQ(engine_.exitMessageCount, 0);
  // Here m is the last row's menu of two items, so 2 is one past its end. The game is asked to end
  // with a message, yet the script itself runs on.
  EXPECT_EQ(EvalText(*script_, "m.setItemEnabled(2, true); 'went on'"), "went on");
  EXPECT_EQ(engine_.ending.Message(), "Error: setItemEnabled() with item 2, which the menu does not have");
}

// The engine's font and arrow are taken anew at each execution, so a menu
// follows SetFont.
TEST_F(MenuObjectTest, EachExecutionBorrowsTheEnginesCurrentFontAndArrow) {
  Font wide(platform_.screen.Video());
  // Glyphs of 3 by 5 can be told from the 2 by 4 ones of the fixture's font.
  Image32 block(3, 5);
  const std::vector<uint8_t> file = EncodeRfn(std::vector<Image32>(kRfnCharacterCount, block), 1);
  ASSERT_TRUE(wide.Read(file.data(), file.size()));
  // One menu serves both executions, so a font remembered from its making would show up in the
  // second.
  EvalText(*script_, "var m = Menu(); m.addItem('x');");
  EXPECT_EQ(EvalPressing("m.executeVertical(10, 20, 100, 100, 16)", {{SDL_SCANCODE_RETURN}}), "0");
  engine_.font = &wide;
  EXPECT_EQ(EvalPressing("m.executeVertical(10, 20, 100, 100, 16)", {{SDL_SCANCODE_RETURN}}), "0");
  const long long arrow = video_.ImageId(engine_.arrows[0]);
  // The glyphs: neither the arrow nor the screen behind (gone with the menu).
  std::vector<std::vector<long long>> text;
  for (const DriverCall& blit : video_.CallsNamed("BlitImage")) {
    const std::vector<long long> r = video_.BlitRect(blit);
    if (blit.args[0] != arrow && !r.empty()) text.push_back(r);
  }
  ASSERT_EQ(text.size(), 2u);
  // Both texts start at the same point, and only the glyph size tells which font drew them.
  EXPECT_EQ(text[0], (std::vector<long long>{26, 20, 2, 4}));
  EXPECT_EQ(text[1], (std::vector<long long>{26, 20, 3, 5}));
  std::vector<std::vector<long long>> arrows;
  for (const DriverCall& blit : video_.CallsNamed("BlitImage")) {
    if (blit.args[0] == arrow) arrows.push_back(blit.args);
  }
  EXPECT_EQ(arrows, (std::vector<std::vector<long long>>(2, {arrow, 10, 20})));
}

TEST_F(MenuObjectTest, AMethodOnAnotherObjectDoesNothingAndTheScriptGoesOn) {
  // The surface is a native object too, but of another kind, so having native data is not enough
  // to pass for a menu.
  EXPECT_EQ(EvalText(*script_,
                     "var m = Menu(); m.addItem.call({}, 'x');"
                     "String(m.executeVertical.call(CreateSurface(1, 1), 0, 0, 10, 10, 16))"),
            "undefined");
  EXPECT_FALSE(script_->HasError());
  EXPECT_EQ(video_.CountNamed("FlipScreen"), 0u);
}

}  // namespace
}  // namespace talvon::test
