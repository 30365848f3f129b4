// RequireScript and EvaluateScript: other files of the game's scripts
// directory run in the calling script's context.
#include <unistd.h>

#include <string>

#include "ScriptTest.h"

namespace talvon::test {
namespace {

// The game's directory is the working directory while a game runs.
class LibraryScriptsTest : public ScriptTest {
 protected:
  // The old directory is saved before anything changes, since TearDown needs it to go back. The
  // script is loaded last, when relative paths already lead into the game.
  void SetUp() override {
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    // Declaring runs again with var keeps its earlier value, so it counts the runs in a context.
    // The last expression gives EvaluateScript something to return.
    game_.Write("scripts/count.js", "var runs = (typeof runs == 'number' ? runs : 0) + 1;\nruns * 10;\n");
    game_.Write("scripts/lib/part.js", "var parts = (typeof parts == 'number' ? parts : 0) + 1;\n");
    game_.Write("scripts/bad.js", "var fine = 1;\n\nnotDefined();\n");
    game_.Write("scripts/broken.js", "var x = 1;\nvar = ;\n");
    ASSERT_EQ(chdir(game_.Path().c_str()), 0);
    script_ = Load("function game() {}");
    ASSERT_TRUE(loaded_);
  }
  // Runs before the members are destroyed, so the process has left the temporary directory by the
  // time game_ goes.
  void TearDown() override { ASSERT_EQ(chdir(previous_), 0); }

  std::string Eval(const std::string& code) { return EvalText(*script_, code); }

  TempDir game_;
  char previous_[4096] = {};
  ScriptContextPtr script_;
};

TEST_F(LibraryScriptsTest, RequireRunsAFileOnceAndEvaluateAtEveryCall) {
  EXPECT_EQ(Eval("RequireScript('count.js'); RequireScript('COUNT.JS'); runs"), "1");
  // Letter case and the kind of slash must not make a second file of the same one, or parts would
  // be 2.
  EXPECT_EQ(Eval("RequireScript('lib/part.js'); RequireScript('Lib\\\\PART.js'); parts"), "1");
  EXPECT_EQ(Eval("String(RequireScript('count.js'))"), "undefined");
  // The first RequireScript made runs 1 and the later ones added nothing, so these two calls
  // return 2 * 10 and 3 * 10.
  EXPECT_EQ(Eval("[EvaluateScript('count.js'), EvaluateScript('count.js'), runs].join()"), "20,30,3");
}

TEST_F(LibraryScriptsTest, EachContextRequiresForItself) {
  ScriptContextPtr map_script = Load("", "map.js");
  Eval("RequireScript('count.js')");
  // Were the record of required files shared, the file would be skipped here and runs would be
  // undefined.
  EXPECT_EQ(EvalText(*map_script, "RequireScript('count.js'); runs"), "1");
  EXPECT_EQ(Eval("runs"), "1");
}

TEST_F(LibraryScriptsTest, AnUncaughtErrorOfAnIncludedFileNamesItAndItsLine) {
  const struct {
    const char* call;
    const char* start;
    const char* message;
  } cases[] = {
      {"RequireScript('bad.js')", "Script error in 'scripts/bad.js', line: 3\n", "ReferenceError: notDefined"},
      {"EvaluateScript('broken.js')", "Script error in 'scripts/broken.js', line: 2\n", "SyntaxError"},
  };
  for (const auto& c : cases) {
    FakeEngine engine;
    ScriptContextPtr game = LoadFor(engine, std::string("function game() {\n  ") + c.call + ";\n}\n");
    ASSERT_TRUE(game->CallFunction("game"));
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(engine.ending.Message().rfind(c.start, 0), 0u) << engine.ending.Message();
    EXPECT_NE(engine.ending.Message().find(c.message), std::string::npos) << engine.ending.Message();
  }
}

// A file may count as required only once it has run to its end. Marked earlier, the second call
// would pass silently and tries would stay 1.
TEST_F(LibraryScriptsTest, AFileThatFailedRunsAgainWhenRequiredAgain) {
  EXPECT_EQ(
      Eval("var tries = 0; for (var i = 0; i < 2; ++i) try { RequireScript('bad.js') } catch (e) { ++tries }; tries"),
      "2");
}

TEST_F(LibraryScriptsTest, AFileThatIsMissingThrowsAnErrorSayingWhy) {
  EXPECT_EQ(Eval("try { RequireScript('none.js') } catch (e) { e.message }").rfind("can't open scripts/none.js", 0),
            0u);
  EXPECT_EQ(Eval("try { EvaluateScript('none.js') } catch (e) { e instanceof Error }"), "true");
}

TEST_F(LibraryScriptsTest, WithoutANameTheScriptStopsAsTheLibraryDoes) {
  Eval("RequireScript()");
  EXPECT_EQ(script_->BuildErrorText(),
            "Script error in '', line: 0\n\nRequireScript called with less than 1 parameters\n\n");
}

}  // namespace
}  // namespace talvon::test
