#include "ScriptTest.h"
#include "script/ScriptMemoryGuard.h"

namespace talvon::test {
namespace {

using ScriptLimitsTest = ScriptTest;

TEST_F(ScriptLimitsTest, RunawayRecursionIsAScriptError) {
  ScriptContextPtr script = Load("function f() { f(); }\nf();\n");
  EXPECT_TRUE(loaded_);
  EXPECT_EQ(script->Error().message, "InternalError: too much recursion");
  EXPECT_EQ(script->Error().lineNumber, 1);

  script = Load("function f(n) { return f(n + 1) + 1; }\nfunction game() { f(0); }\n");
  ASSERT_TRUE(loaded_);
  EXPECT_TRUE(script->CallFunction("game"));
  EXPECT_EQ(script->Error().message, "InternalError: too much recursion");
}

TEST_F(ScriptLimitsTest, RecursionOfOrdinaryDepthRuns) {
  ScriptContextPtr script = Load("function depth(n) { return n == 0 ? 0 : 1 + depth(n - 1); }\n"
                                 "var reached = depth(5000);\n");
  ASSERT_FALSE(script->HasError()) << script->BuildErrorText();
  EXPECT_EQ(EvalText(*script, "reached"), "5000");
}

// Each loop keeps everything it makes, so only the limits can end it. It is
// stopped within a few watchdog ticks of passing the limit (a loaded machine
// may delay the watchdog's thread, and the fastest loop adds hundreds of
// megabytes a second), holding a small multiple of it at most (before, runaway
// strings reached a gigabyte), and the error names the loop's line.
TEST_F(ScriptLimitsTest, RunawayAllocationStopsSoonAfterTheLimit) {
  const char* loops[] = {
      "var a = [];\nfunction game() { while (true) a.push(new Array(100000).join('x') + a.length); }\n",
      "var a = [];\nfunction game() { for (var i = 0;; i++) { var s = 'x'.repeat(100000) + i; s.indexOf('y'); a.push(s); } }\n",
      "var a = [];\nfunction game() { for (;;) a.push(new Uint8Array(1 << 20)); }\n",
      "var a = [];\nfunction game() { for (var i = 0;; i++) a.push({ n: i }); }\n",
  };
  JSContext* cx = ScriptEngineContext();
  for (const char* loop : loops) {
    SCOPED_TRACE(loop);
    ScriptContextPtr script = Load(loop);
    ASSERT_TRUE(loaded_);
    EXPECT_TRUE(script->CallFunction("game"));
    EXPECT_EQ(script->Error().message, "out of memory");
    EXPECT_EQ(script->Error().lineNumber, 2);
    JSAutoRealm realm(cx, script->Global());
    EXPECT_LT(ScriptHeldBytes(cx), 8 * kScriptHeldBytes);
  }
}

// Much more allocated in all than the limits, little of it kept at a time
// beside three quarters of the limit held throughout; the memory of the
// runaway loops above has gone with their contexts.
TEST_F(ScriptLimitsTest, AllocatingGarbageRuns) {
  ScriptContextPtr script = Load(
      "var held = [];\n"
      "for (var i = 0; i < 24; i++) { var h = 'h'.repeat(1 << 20) + i; h.indexOf('y'); held.push(h); }\n"
      "var kept = [];\n"
      "for (var i = 0; i < 2000000; i++) { var o = { n: i, list: [i, i] }; if (i % 100 == 0) kept.push(o); }\n"
      "for (var i = 0; i < 1200; i++) { var s = 'x'.repeat(1000000) + i; s.indexOf('y'); }\n"
      "for (var i = 0; i < 1200; i++) new Uint8Array(1 << 20);\n");
  EXPECT_TRUE(loaded_);
  EXPECT_FALSE(script->HasError()) << script->BuildErrorText();
}

// What a script holds is its own: another script's strings do not count, and
// what it drops stops counting at the next collection.
TEST_F(ScriptLimitsTest, HeldBytesAreThoseOfTheRunningScript) {
  JSContext* cx = ScriptEngineContext();
  ScriptContextPtr holder = Load("var kept = [];\n"
                                 "for (var i = 0; i < 16; i++) { var s = 'x'.repeat(1 << 20) + i; s.indexOf('y'); kept.push(s); }\n");
  ScriptContextPtr other = Load("var little = 'y';\n");
  JS_GC(cx);
  {
    JSAutoRealm realm(cx, holder->Global());
    EXPECT_GT(ScriptHeldBytes(cx), size_t{16} << 20);
  }
  {
    JSAutoRealm realm(cx, other->Global());
    EXPECT_LT(ScriptHeldBytes(cx), size_t{2} << 20);
  }
  EXPECT_EQ(EvalText(*holder, "kept = null; 'dropped'"), "dropped");
  JS_GC(cx);
  JSAutoRealm realm(cx, holder->Global());
  EXPECT_LT(ScriptHeldBytes(cx), size_t{2} << 20);
}

TEST(NativeStackQuotaTest, StaysWellInsideTheStack) {
  for (size_t stack : {size_t{256} << 10, size_t{1} << 20, size_t{2} << 20, size_t{8} << 20,
                       size_t{1} << 30}) {
    const size_t quota = NativeStackQuotaFor(stack);
    EXPECT_LE(quota, kScriptStackQuota) << stack;
    EXPECT_LE(quota, stack / 2) << stack;
    EXPECT_GE(quota, std::min(kScriptStackQuota, stack / 2)) << stack;
  }
  EXPECT_EQ(NativeStackQuotaFor(size_t{8} << 20), kScriptStackQuota);
}

}  // namespace
}  // namespace talvon::test
