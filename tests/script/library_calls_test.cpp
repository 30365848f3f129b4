// The flow every library function follows: the argument check, conversions
// left to right before acting, the hand-over to the engine, and when the
// script stops or goes on.
#include <string>

#include "ScriptTest.h"
#include "script/FunctionLibrary.h"
#include "support/RecordingDriver.h"

namespace talvon::test {
namespace {

// A recorded error stays with its context, so tests that need a clean start load a new script. The
// engine and its call log last for the whole test, across those scripts.
class LibraryCallsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(video_.Load());
    script_ = Load("");
    ASSERT_TRUE(loaded_);
  }

  // Runs the statements after `var after = 'not run'`: "<threw>" when the
  // script was stopped (or threw).
  std::string Run(const std::string& statements) { return EvalText(*script_, "var after = 'not run'; " + statements); }
  // Reads the global that Run left behind, which Run's own result can't show once it is "<threw>".
  // It calls no library function, so it works even with an error recorded.
  std::string After() { return EvalText(*script_, "after"); }

  RecordingScreen video_{platform_};
  ScriptContextPtr script_;
};

TEST_F(LibraryCallsTest, TooFewArgumentsStopTheScriptBeforeAnythingHappens) {
  int checked = 0;
  for (const LibraryFunction& function : kLibraryFunctions) {
    // A function that needs no arguments can't be given too few.
    if (function.arity == 0) continue;
    SCOPED_TRACE(function.name);
    script_ = Load("");
    std::string call = std::string(function.name) + "(";
    // Passes one argument less than needed: an arity of 3 gives "0, 0", an arity of 1 nothing.
    for (unsigned i = 1; i < function.arity; ++i) call += i > 1 ? ", 0" : "0";
    // The catch block must not run either: a stop, unlike an exception, can't be caught by the
    // script.
    EXPECT_EQ(Run("try { " + call + "); after = 'ran' } catch (e) { after = 'caught' }"), "<threw>");
    EXPECT_EQ(After(), "not run");
    EXPECT_EQ(script_->Error().message,
              std::string(function.name) + " called with less than " + std::to_string(function.arity) + " parameters");
    EXPECT_EQ(script_->Error().lineNumber, 0);
    ++checked;
  }
  // Keeps the loop from passing by skipping functions; the number changes whenever a function with
  // parameters joins or leaves the table.
  EXPECT_EQ(checked, 32);
  EXPECT_TRUE(engine_.calls.empty());
  EXPECT_EQ(engine_.exitMessageCount, 0);
  EXPECT_EQ(video_.Trace(), "");
}

TEST_F(LibraryCallsTest, TheAddedFunctionsCheckTheirArgumentsAsTheOthersDo) {
  for (const LibraryFunction& function : kAddedFunctions) {
    if (function.arity == 0) continue;
    SCOPED_TRACE(function.name);
    script_ = Load("");
    std::string call = std::string(function.name) + "(";
    for (unsigned i = 1; i < function.arity; ++i) call += i > 1 ? ", 0" : "0";
    EXPECT_EQ(Run(call + "); after = 'ran'"), "<threw>");
    EXPECT_EQ(After(), "not run");
    EXPECT_EQ(script_->Error().message,
              std::string(function.name) + " called with less than " + std::to_string(function.arity) + " parameters");
  }
  EXPECT_TRUE(engine_.calls.empty());
}

TEST_F(LibraryCallsTest, EngineOperationsGetTheConvertedArgumentsAndReturnUndefined) {
  // Numbers round to the nearest integer, 2.5 to 3 and -2.7 to -3, but 4294967298, which is 2^32 +
  // 2, arrives as 0 and not as 2. Text that is no number gives 0, a null colour gives four zeros,
  // and surplus arguments are dropped.
  const struct {
    const char* call;
    const char* logged;
  } cases[] = {
      {"ChangeMusic('town.mid')", "ChangeMusic(town.mid)"},
      {"ChangeMusic('')", "ChangeMusic()"},
      {"PlaySound(5)", "PlaySound(5)"},
      {"ChangeMap(undefined)", "ChangeMap(undefined)"},
      {"MapEngine(1, 2)", "MapEngine()"},
      {"AddFrameHook('3', 'tick')", "AddFrameHook(3, tick)"},
      {"AddFrameHook(-2.7, 'tick', 'ignored')", "AddFrameHook(-3, tick)"},
      {"RemoveFrameHook({toString: function () { return 'named' }})", "RemoveFrameHook(named)"},
      {"SetColorMask(Color(1, 2, 3), 500)", "SetColorMask(1 2 3 255, 500)"},
      {"SetColorMask(null, 'x')", "SetColorMask(0 0 0 0, 0)"},
      {"ClearParty()", "ClearParty()"},
      {"AddPartyCharacter('hero.rss')", "AddPartyCharacter(hero.rss)"},
      {"SetDoodadFrame(4294967298)", "SetDoodadFrame(0)"},
      {"SetDoodadFrame(2.5)", "SetDoodadFrame(3)"},
      {"SetDoodadObstructive('')", "SetDoodadObstructive(false)"},
      {"SetDoodadObstructive({})", "SetDoodadObstructive(true)"},
      {"PlayAnimation('intro.flc')", "PlayAnimation(intro.flc)"},
      {"SetFont('menu.rfn')", "SetFont(menu.rfn)"},
      {"SetWindowStyle('blue.rws')", "SetWindowStyle(blue.rws)"},
      {"ChangeMap('\\xe9t\\xe9')", "ChangeMap(\xe9t\xe9)"},  // 8-bit text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // Emptied for each case, so the comparison below also proves that the engine was called
    // exactly once.
    engine_.calls.clear();
    EXPECT_EQ(Run(std::string("String(") + c.call + ")"), "undefined");
    EXPECT_EQ(engine_.calls, std::vector<std::string>{c.logged});
  }
  EXPECT_FALSE(script_->HasError());
}

TEST_F(LibraryCallsTest, ArgumentsAreConvertedLeftToRightBeforeTheFunctionActs) {
  // Each argument logs its own conversion, so the joined order shows which came first.
  EXPECT_EQ(Run("var order = [];"
                "AddFrameHook({valueOf: function () { order.push('interval'); return 9 }},"
                "             {toString: function () { order.push('name'); return 'f' }});"
                "order.join()"),
            "interval,name");
  EXPECT_EQ(engine_.calls, std::vector<std::string>{"AddFrameHook(9, f)"});

  // A conversion that throws: nothing reaches the engine, and the exception is the script's to catch.
  engine_.calls.clear();
  // The first argument converts and the second throws, yet the engine sees no call at all.
  EXPECT_EQ(Run("try { AddFrameHook(1, {toString: function () { throw 'bad name' }}) } catch (e) { after = e }; after"),
            "bad name");
  EXPECT_EQ(Run("try { SetColorMask({get red() { throw 'no red' }}, 5) } catch (e) { after = e }; after"), "no red");
  EXPECT_TRUE(engine_.calls.empty());
  // Exceptions that the script catches leave no error on the context.
  EXPECT_FALSE(script_->HasError());
}

TEST_F(LibraryCallsTest, ExitAndExitMessageAlwaysStop) {
  EXPECT_EQ(Run("Exit(); after = 'ran'"), "<threw>");
  EXPECT_EQ(After(), "not run");
  EXPECT_TRUE(engine_.ending.IsRequested());
  EXPECT_EQ(engine_.exitMessageCount, 0);

  // Even the finally block is skipped, so a script can't hold off its own end.
  EXPECT_EQ(Run("try { ExitMessage('Bye, ' + 7) } finally { after = 'finally' }"), "<threw>");
  EXPECT_EQ(After(), "not run");
  EXPECT_EQ(engine_.ending.Message(), "Bye, 7");
  // Stopping by request is not an error.
  EXPECT_FALSE(script_->HasError());
}

TEST_F(LibraryCallsTest, ExitMessageWithoutAnArgumentIsAScriptErrorNotAnExitMessage) {
  script_ = Load("function game() { ExitMessage(); }\n");
  // CallFunction returns true although the function was stopped; the failure shows in the engine's
  // ending message. The error carries no file name or line, hence the '' and 0.
  EXPECT_TRUE(script_->CallFunction("game"));
  EXPECT_EQ(engine_.ending.Message(),
            "Script error in '', line: 0\n\nExitMessage called with less than 1 parameters\n\n");
  EXPECT_EQ(engine_.exitMessageCount, 1);  // only the error text
}

TEST_F(LibraryCallsTest, AnEngineFailureLetsTheScriptRunOn) {
  // The engine only requests an ending here, so the same evaluation goes on to call GetFrameRate
  // and finish.
  EXPECT_EQ(Run("SetFont('missing.rfn'); after = GetFrameRate() + ' ran'; after"), "0 ran");
  EXPECT_TRUE(engine_.ending.IsRequested());
  EXPECT_EQ(engine_.ending.Message(), "FakeEngine could not load 'missing.rfn'");
  EXPECT_FALSE(script_->HasError());
}

TEST_F(LibraryCallsTest, AnErrorRecordedWhileAFunctionRanStopsTheCallerWhenItReturns) {
  // Runs while MapEngine is still executing, so the error is absent when the call begins and
  // present when it returns.
  engine_.duringMapEngine = [&] { script_->RaiseError("raised by a frame hook"); };
  EXPECT_EQ(Run("MapEngine(); after = 'ran'"), "<threw>");
  EXPECT_EQ(After(), "not run");
  EXPECT_EQ(script_->Error().message, "raised by a frame hook");
}

TEST_F(LibraryCallsTest, WithAnErrorRecordedFunctionsStopButPlayAnimationGoesOn) {
  script_->RaiseError("earlier");
  EXPECT_EQ(Run("PlayAnimation('a.flc'); after = 'went on'; after"), "went on");
  EXPECT_EQ(Run("ChangeMusic('b.mid'); after = 'went on'"), "<threw>");
  EXPECT_EQ(Run("GetTime(); after = 'went on'"), "<threw>");
  EXPECT_EQ(After(), "not run");
  // ChangeMusic is logged although it stopped the script: a recorded error is acted on after the
  // engine call, not before it. PlayAnimation alone of these three lets the script continue.
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{"PlayAnimation(a.flc)", "ChangeMusic(b.mid)"}));
}

}  // namespace
}  // namespace talvon::test
