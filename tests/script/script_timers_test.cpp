// Timers and jobs: setTimeout, setInterval, clearTimeout, clearInterval,
// queueMicrotask and promise reactions, run where the runtime waits or
// presents (RunDueWork, as Flip, Delay and GetKey call it). The clock is the
// test's and moves only when a test moves it.
#include <string>

#include "ScriptTest.h"
#include "platform/DueWork.h"
#include "support/Events.h"

namespace talvon::test {
namespace {

// Times in the tests count from here, so At(20) sets the clock to 50020.
constexpr uint32_t kStart = 50000;

class ScriptTimersTest : public DrawingScriptTest {
 protected:
  // Moves the clock to ms after the start and runs what is due, as a wait
  // would; then the script's log.
  std::string At(uint32_t ms) {
    clock_.now = kStart + ms;
    platform_.due_work.Run();
    return Eval("log.join()");
  }

  TestClock clock_{platform_.clock, kStart};
};

TEST_F(ScriptTimersTest, TimersFireInTheOrderDueAndInTheOrderSetWhenDueTogether) {
  Eval(
      "var log = [];"
      "setTimeout(() => log.push('b'), 20); setTimeout(() => log.push('a'), 10);"
      "setTimeout(() => log.push('c'), 20); setTimeout(() => log.push('d'), 30)");
  EXPECT_EQ(At(9), "");
  EXPECT_EQ(At(20), "a,b,c");
  EXPECT_EQ(At(20), "a,b,c");
  EXPECT_EQ(At(100), "a,b,c,d");
}

TEST_F(ScriptTimersTest, JobsRunFirstAndAfterEachTimerBeforeTheNext) {
  Eval(
      "var log = [];"
      "setTimeout(() => {"
      "  Promise.resolve().then(() => log.push('then')); queueMicrotask(() => log.push('micro'));"
      "  log.push('first');"
      "}, 5);"
      "setTimeout(() => log.push('second'), 5);"
      "Promise.resolve().then(() => log.push('waiting'))");
  EXPECT_EQ(At(0), "waiting");
  EXPECT_EQ(At(5), "waiting,first,then,micro,second");
}

// A long drain lets go of the jobs it has run as it goes: the jobs still
// run in the order queued, those queued at once and those queued meanwhile.
TEST_F(ScriptTimersTest, ThousandsOfJobsRunInTheOrderQueued) {
  Eval(
      "var log = [];"
      "for (let i = 0; i < 3; i++) (async () => { for (let j = 0; j < 1000; j++) { await null; log.push(i); } })();"
      "for (let k = 0; k < 1000; k++)"
      "  Promise.resolve().then(() => { log.push(10 + k); Promise.resolve().then(() => log.push(2000 + k)); });");
  At(0);
  EXPECT_EQ(Eval("log.length"), "5000");
  // The first round of the loops was queued before the fan-out; every round
  // after it takes its turn with the jobs queued meanwhile.
  EXPECT_EQ(Eval("log.slice(0, 3).join() + ' ' + log.slice(3, 1003).every((v, n) => v === 10 + n)"), "0,1,2 true");
  EXPECT_EQ(Eval("log.filter(v => v < 3).every((v, n) => v === n % 3)"), "true");
  EXPECT_EQ(Eval("log.filter(v => v >= 2000).every((v, n) => v === 2000 + n)"), "true");
}

TEST_F(ScriptTimersTest, AnIntervalRepeatsWithItsArgumentsUntilItClearsItself) {
  Eval(
      "var log = [];"
      "var id = setInterval((a, b) => { log.push(a + b); if (log.length == 3) clearInterval(id); }, 10, 'x', 'y')");
  EXPECT_EQ(At(9), "");
  EXPECT_EQ(At(15), "xy");
  EXPECT_EQ(At(20), "xy,xy");
  EXPECT_EQ(At(30), "xy,xy,xy");
  EXPECT_EQ(At(100), "xy,xy,xy");
}

// Once whole periods have been missed, the next call is counted from the late one, so it comes at
// 105 and not at 100.
TEST_F(ScriptTimersTest, ALateIntervalFiresOnceAndThenKeepsItsPeriod) {
  Eval("var log = []; setInterval(() => log.push(GetTime() - " + std::to_string(kStart) + "), 10)");
  EXPECT_EQ(At(95), "95");  // nine periods missed: one call, no burst
  EXPECT_EQ(At(100), "95");
  EXPECT_EQ(At(105), "95,105");
}

TEST_F(ScriptTimersTest, ClearingTakesEitherKindOfIdOfTheScriptsOwnTimersOnly) {
  ScriptContextPtr other = Load("", "other.js");
  Eval(
      "var log = [];"
      "var a = setTimeout(() => log.push('a'), 5); var b = setInterval(() => log.push('b'), 5);"
      "var c = setTimeout(() => log.push('c'), 5);"
      "clearInterval(a); clearTimeout(b); clearTimeout(); clearTimeout('junk'); clearInterval(c + 100)");
  EvalText(*other, "clearTimeout(" + Eval("c") + ")");
  EXPECT_EQ(At(5), "c");
  EXPECT_EQ(At(50), "c");
}

TEST_F(ScriptTimersTest, ATimerThatSetsItselfAgainWaitsForTheClockToMove) {
  Eval(
      "var log = [], n = 0; function again() { log.length = 0; log.push(++n); setTimeout(again, 0); }"
      "setTimeout(again, 0)");
  EXPECT_EQ(At(1), "1");
  EXPECT_EQ(At(1), "1");
  EXPECT_EQ(At(2), "2");
}

TEST_F(ScriptTimersTest, DelaysAreWholeMillisecondsOfAtLeastOne) {
  const struct {
    const char* delay;
    uint32_t due;
  } cases[] = {{"undefined", 1},
               {"-5", 1},
               {"NaN", 1},
               {"'30'", 30},
               {"2.9", 2},
               {"2147483648", 1},
               {"{ valueOf() { return 7; } }", 7}};
  uint32_t base = 0;
  for (const auto& c : cases) {
    base += 10000;
    clock_.now = kStart + base;
    Eval(std::string("var log = []; setTimeout(() => log.push('fired'), ") + c.delay + ")");
    EXPECT_EQ(At(base + c.due - 1), "") << c.delay;
    EXPECT_EQ(At(base + c.due), "fired") << c.delay;
  }
}

// Text is refused and not run as code. The error is thrown at the call itself, where the script
// can catch it.
TEST_F(ScriptTimersTest, ACallbackThatIsNoFunctionIsATypeError) {
  for (const char* call : {"setTimeout()", "setTimeout('log.push(1)', 5)", "setInterval({}, 5)", "queueMicrotask(1)"}) {
    EXPECT_EQ(Eval(std::string("try { ") + call + "; 'no error' } catch (e) { e instanceof TypeError }"), "true")
        << call;
  }
}

TEST_F(ScriptTimersTest, AnErrorInATimerEndsTheGameAtItsLineAndItsScriptRunsNoMore) {
  ScriptContextPtr game = Load(
      "var log = [];\nfunction game() {\n  setTimeout(function () {\n    missing();\n  }, 5);\n"
      "  setTimeout(function () { log.push('after'); }, 6);\n}\n",
      "game.js");
  ASSERT_TRUE(game->CallFunction("game"));
  EXPECT_FALSE(engine_.ending.IsRequested());
  Eval("var log = []; setTimeout(() => log.push('others run on'), 6)");
  EXPECT_EQ(At(10), "others run on");
  EXPECT_EQ(engine_.ending.Message().rfind("Script error in '" + PathOf("game.js") + "', line: 4\n", 0), 0u)
      << engine_.ending.Message();
  EXPECT_NE(engine_.ending.Message().find("ReferenceError: missing is not defined"), std::string::npos);
  EXPECT_EQ(EvalText(*game, "log.join()"), "");
}

TEST_F(ScriptTimersTest, ADestroyedScriptsWorkIsDroppedUnrun) {
  ScriptContextPtr other = Load(
      "setTimeout(() => { throw 'never'; }, 5); setInterval(() => { throw 'never'; }, 1);"
      "new FinalizationRegistry(() => { throw 'never'; }).register({}, 1);",
      "other.js");
  other.reset();
  JS_GC(scripts_.Context());
  Eval("var log = []; setTimeout(() => log.push('mine'), 5)");
  EXPECT_EQ(At(10), "mine");
  EXPECT_FALSE(engine_.ending.IsRequested()) << engine_.ending.Message();
}

// The runtime's own loop, as game() writes it: awaits resume at its flips and
// waits, not only when game() returns.
TEST_F(ScriptTimersTest, AwaitResumesInsideTheGamesOwnLoop) {
  clock_.step = 1;
  ScriptContextPtr game = Load(
      "var log = [];\n"
      "async function walk() {\n"
      "  log.push('start'); await null; log.push('after await');\n"
      "  await new Promise(resolve => setTimeout(resolve, 20)); log.push('after timer');\n"
      "}\n"
      "function game() {\n"
      "  walk(); log.push('frame 1'); FlipScreen();\n"
      "  log.push('frame 2'); Delay(25); log.push('frame 3'); FlipScreen();\n"
      "}\n");
  ASSERT_TRUE(game->CallFunction("game"));
  EXPECT_EQ(EvalText(*game, "log.join()"), "start,frame 1,after await,frame 2,after timer,frame 3");
}

// GetKey is called while push's argument is being worked out, so the promise's entry gets into the
// log ahead of the key. Without the due work the log would hold the key alone.
TEST_F(ScriptTimersTest, GetKeyRunsTheDueWorkBeforeItTakesTheKey) {
  TapKey(SDLK_a, SDL_SCANCODE_A);
  EXPECT_EQ(Eval("var log = []; Promise.resolve().then(() => log.push('then'));"
                 "log.push(GetKey()); log.join()"),
            "then,29");
}

}  // namespace
}  // namespace talvon::test
