// Promises rejected with no handler end the game as an uncaught error does,
// once the promise jobs have all run: at the end of a call into the script,
// or at the next flip or wait. A handler attached before then, by the same
// call or by a job of the same run, makes it no error.
#include <string>

#include "ScriptTest.h"
#include "platform/DueWork.h"

namespace talvon::test {
namespace {

class ScriptRejectionsTest : public DrawingScriptTest {
 protected:
  // Calls game() of the source; the exit message (empty if none).
  std::string GameEndsWith(const std::string& source) {
    game_ = Load(source, "game.js");
    EXPECT_TRUE(game_->CallFunction("game"));
    return engine_.ending.IsRequested() ? engine_.ending.Message() : "";
  }

  std::string Header(int line) const {
    return "Script error in '" + PathOf("game.js") + "', line: " + std::to_string(line) + "\n\n";
  }

  TestClock clock_{platform_.clock, 1000};
  ScriptContextPtr game_;
};

TEST_F(ScriptRejectionsTest, AnUnawaitedThrowingAsyncFunctionEndsTheGameAtItsThrow) {
  const std::string message = GameEndsWith(
      "async function load() {\n"
      "  throw new Error('boom');\n"
      "}\n"
      "function game() {\n"
      "  load();\n"
      "  FlipScreen();\n"
      "  ExitMessage('went on');\n"
      "}\n");
  EXPECT_EQ(message, Header(2) + "Error: boom\n\n");
  ASSERT_NE(scripts_.LastFailure(), nullptr);
  EXPECT_EQ(scripts_.LastFailure()->stack.rfind(
                "load@" + PathOf("game.js") + ":2:9\ngame@" + PathOf("game.js") + ":5:3\n", 0),
            0u)
      << scripts_.LastFailure()->stack;
}

// Values that are not errors: "Uncaught (in promise)" and the value, at the
// line the promise was rejected on, its stack the stack there; a promise
// rejected by the one it took on, where it was made.
TEST_F(ScriptRejectionsTest, AnyOtherValueIsUncaughtInPromiseWhereItWasRejected) {
  const struct {
    const char* rejection;
    const char* text;
    int line;
  } cases[] = {
      {"await null;\n  throw 42;", "42", 3},
      {"await null;\n  throw {code: 3};", "[object Object]", 3},
      {"await null;\n  throw Symbol('lost');", "Symbol(lost)", 3},
      {"await null;\n  return Promise.reject('no save');", "no save", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rejection);
    engine_.ending.ClearRequest();
    const std::string message = GameEndsWith(std::string("async function step() {\n  ") + c.rejection +
                                             "\n}\nfunction game() {\n  step();\n}\n");
    EXPECT_EQ(message, Header(c.line) + "Uncaught (in promise) " + c.text + "\n\n");
    ASSERT_NE(scripts_.LastFailure(), nullptr);
    EXPECT_NE(scripts_.LastFailure()->stack.find("step@" + PathOf("game.js") + ":" + std::to_string(c.line) + ":"),
              std::string::npos)
        << scripts_.LastFailure()->stack;
  }
}

TEST_F(ScriptRejectionsTest, ARejectionHandledBeforeTheJobsHaveAllRunIsNoError) {
  const std::string message = GameEndsWith(
      "var log = [];\n"
      "async function fail(what) { await null; throw new Error(what); }\n"
      "function game() {\n"
      "  var later = fail('by a job');\n"
      "  Promise.resolve().then(() => later.catch(e => log.push(e.message)));\n"
      "  var now = Promise.reject(new Error('in the same call'));\n"
      "  now.catch(e => log.push(e.message));\n"
      "  (async () => { try { await fail('awaited'); } catch (e) { log.push(e.message); } })();\n"
      "  FlipScreen();\n"
      "}\n");
  EXPECT_EQ(message, "");
  EXPECT_EQ(EvalText(*game_, "log.join()"), "in the same call,by a job,awaited");
}

// A handler that comes in a later frame is too late: the rejection ended the
// game at the flip, and the script ran no more.
TEST_F(ScriptRejectionsTest, AHandlerInALaterFrameComesTooLate) {
  const std::string message = GameEndsWith(
      "var log = [];\n"
      "function game() {\n"
      "  var p = Promise.reject(new Error('unheard'));\n"
      "  FlipScreen();\n"
      "  p.catch(() => log.push('caught'));\n"
      "}\n");
  EXPECT_EQ(message, Header(3) + "Error: unheard\n\n");
  EXPECT_EQ(EvalText(*game_, "log.join()"), "");
}

// A rejection of a script that goes away before the next drain point goes
// with it, unreported.
TEST_F(ScriptRejectionsTest, ADestroyedScriptsRejectionsGoWithIt) {
  ScriptContextPtr other = Load("", "other.js");
  EXPECT_EQ(EvalText(*other, "Promise.reject(new Error('gone')), 'rejected'"), "rejected");
  other.reset();
  platform_.due_work.Run();
  EXPECT_FALSE(engine_.ending.IsRequested()) << engine_.ending.Message();
}

}  // namespace
}  // namespace talvon::test
