// What every script's global holds beyond the 48 functions: the standard
// classes and messages of SpiderMonkey's own shell, weak references whose
// cleanups run where the runtime waits, and errors that show their stack.
#include <string>

#include <js/GCAPI.h>

#include "ScriptTest.h"
#include "platform/DueWork.h"

namespace talvon::test {
namespace {

class ScriptRealmTest : public ScriptTest {
 protected:
  void SetUp() override {
    // An empty source is enough, since the tests run their own code in this script's global
    // through Eval.
    script_ = Load("");
    ASSERT_TRUE(loaded_);
  }
  std::string Eval(const std::string& code) { return EvalText(*script_, code); }

  ScriptContextPtr script_;
};

TEST_F(ScriptRealmTest, TheShellsClassesAndDetailedTypeErrorsAreThere) {
  // Atomics alone gives "object", being a namespace object and not a constructor.
  EXPECT_EQ(Eval("[typeof WeakRef, typeof FinalizationRegistry, typeof FinalizationRegistry.prototype.cleanupSome,"
                 " typeof SharedArrayBuffer, typeof Atomics, typeof uneval, typeof [].toSource].join()"),
            "function,function,function,function,object,function,function");
  const struct {
    const char* code;
    const char* message;
  } cases[] = {
      {"var o; o.foo", "TypeError: can't access property \"foo\", o is undefined"},
      {"var x = {}; x.y.z", "TypeError: can't access property \"z\", x.y is undefined"},
      {"null.x()", "TypeError: can't access property \"x\" of null"},
  };
  // String(e) is the last value of the catch block, so it becomes the result of the whole try
  // statement.
  for (const auto& c : cases) EXPECT_EQ(Eval(std::string("try { ") + c.code + " } catch (e) { String(e) }"), c.message);
}

TEST_F(ScriptRealmTest, ACollectedObjectsCleanupRunsAtTheNextWaitNotDuringCollection) {
  // The target is made inside a function called on the spot, so no variable keeps it reachable
  // afterwards. The held value is a separate string, which doesn't keep it alive either.
  Eval(
      "var held = []; var registry = new FinalizationRegistry(h => held.push(h));"
      "(function () { registry.register({}, 'gone'); })()");
  JS_GC(scripts_.Context());
  EXPECT_EQ(Eval("held.join()"), "");
  platform_.due_work.Run();
  EXPECT_EQ(Eval("held.join()"), "gone");
}

TEST_F(ScriptRealmTest, AWeakRefsTargetIsHeldOnlyUntilTheNextWait) {
  Eval("var ref; (function () { ref = new WeakRef({}); })()");
  JS_GC(scripts_.Context());
  // Making a WeakRef keeps its target alive for the current job, and deref() does so again; hence
  // the run of due work must come after this line and before the second collection.
  EXPECT_EQ(Eval("typeof ref.deref()"), "object");
  platform_.due_work.Run();
  JS_GC(scripts_.Context());
  EXPECT_EQ(Eval("typeof ref.deref()"), "undefined");
}

TEST_F(ScriptRealmTest, AnArgumentCountErrorKeepsItsTextAndRecordsTheStack) {
  ScriptContextPtr game = Load("function f() {\n  SetTile(1);\n}\nfunction game() {\n  f();\n}\n", "game.js");
  ASSERT_TRUE(game->CallFunction("game"));
  EXPECT_EQ(engine_.ending.Message(), "Script error in '', line: 0\n\nSetTile called with less than 4 parameters\n\n");
  const std::string path = PathOf("game.js");
  EXPECT_EQ(game->Error().stack, "f@" + path + ":2:10\ngame@" + path + ":5:3\n");
}

}  // namespace
}  // namespace talvon::test
