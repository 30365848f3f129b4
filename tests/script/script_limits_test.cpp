#include <optional>

#include <js/GCAPI.h>
#include <js/SliceBudget.h>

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
  ScriptContextPtr script = Load(
      "function depth(n) { return n == 0 ? 0 : 1 + depth(n - 1); }\n"
      "var reached = depth(5000);\n");
  ASSERT_FALSE(script->HasError()) << script->BuildErrorText();
  EXPECT_EQ(EvalText(*script, "reached"), "5000");
}

// Each loop keeps everything it makes, so only the limits can end it: the
// engine's own heap limit, or the process's malloc heap at a watchdog tick
// for the contents of strings and buffers. The error names the loop's line,
// and the heap never passes the limit.
TEST_F(ScriptLimitsTest, RunawayAllocationStopsAtTheLimit) {
  const char* loops[] = {
      "var a = [];\nfunction game() { while (true) a.push(new Array(1000).fill('x'.repeat(100)).join('') + a.length); "
      "}\n",
      "var a = [];\nfunction game() { for (var i = 0;; i++) { var s = 'x'.repeat(100000) + i; s.indexOf('y'); "
      "a.push(s); } }\n",
      "var a = [];\nfunction game() { for (;;) a.push(new Uint8Array(1 << 20)); }\n",
      "var a = [];\nfunction game() { for (var i = 0;; i++) a.push({ n: i }); }\n",
  };
  JSContext* cx = scripts_.Context();
  for (const char* loop : loops) {
    SCOPED_TRACE(loop);
    ScriptContextPtr script = Load(loop);
    ASSERT_TRUE(loaded_);
    EXPECT_TRUE(script->CallFunction("game"));
    EXPECT_EQ(script->Error().message, "out of memory");
    EXPECT_EQ(script->Error().lineNumber, 2);
    EXPECT_LE(JS_GetGCParameter(cx, JSGC_BYTES), scripts_.Memory().Limit());
  }
}

// Two million small objects, as a game's data holds them, fit on every run:
// the verdict depends on what the script holds, never on when it is checked.
TEST_F(ScriptLimitsTest, TwoMillionObjectsFitEveryTime) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    ScriptContextPtr script = Load(
        "var things = [];\n"
        "for (var i = 0; i < 2000000; i++) things.push({ id: i, name: 'thing ' + i, at: [i % 640, i % 480] });\n"
        "var count = things.length;\n");
    EXPECT_FALSE(script->HasError()) << script->BuildErrorText();
    EXPECT_EQ(EvalText(*script, "count"), "2000000");
  }
}

// Running out ends the script where it allocated, even when it catches the
// error (the limit is lowered for the test).
TEST_F(ScriptLimitsTest, OutOfMemoryEndsTheScriptEvenWhenCaught) {
  scripts_.Memory().SetLimit(kMinScriptHeapBytes);
  ScriptContextPtr script = Load(
      "var a = [];\n"
      "function game() {\n"
      "  try { for (var i = 0;; i++) a.push({ n: i }); } catch (e) {}\n"
      "  while (true) {}\n"
      "}\n");
  ASSERT_TRUE(script->CallFunction("game"));
  EXPECT_EQ(script->Error().message, "out of memory");
  EXPECT_EQ(script->Error().lineNumber, 3);
}

// Native memory counts with the heap when an object takes it: surfaces kept
// past the limit fail at the same one on every run, and dropped ones are
// collected to make room. The limit is lowered for the test.
TEST_F(ScriptLimitsTest, NativeMemoryCountsAgainstTheLimitWhenTaken) {
  scripts_.Memory().SetLimit(kMinScriptHeapBytes);
  std::string failedAt;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    ScriptContextPtr script = Load(
        "var kept = [];\n"
        "function keep() { for (;;) kept.push(CreateSurface(2048, 2048)); }\n"
        "function drop() { for (var i = 0; i < 20; i++) CreateSurface(2048, 2048); }\n");
    ASSERT_TRUE(script->CallFunction("drop"));
    EXPECT_FALSE(script->HasError()) << script->BuildErrorText();
    ASSERT_TRUE(script->CallFunction("keep"));
    EXPECT_EQ(script->Error().message, "out of memory");
    const std::string count = EvalText(*script, "kept.length");
    EXPECT_LT(std::stoi(count), 4);  // 16 MiB each
    if (run > 0) {
      EXPECT_EQ(count, failedAt);
    }
    failedAt = count;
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

// The limit applies to the running engine at once, held to what it takes.
TEST_F(ScriptLimitsTest, TheLimitIsHeldToWhatTheEngineTakes) {
  JSContext* cx = scripts_.Context();
  EXPECT_EQ(scripts_.Memory().Limit(), kDefaultScriptHeapBytes);
  EXPECT_EQ(JS_GetGCParameter(cx, JSGC_MAX_BYTES), kDefaultScriptHeapBytes);
  for (const auto& [asked, held] : {std::pair<size_t, size_t>{0, kMinScriptHeapBytes},
                                    {size_t{200} << 20, size_t{200} << 20},
                                    {size_t{64} << 30, kMaxScriptHeapBytes}}) {
    scripts_.Memory().SetLimit(asked);
    EXPECT_EQ(scripts_.Memory().Limit(), held) << asked;
    EXPECT_EQ(JS_GetGCParameter(cx, JSGC_MAX_BYTES), held) << asked;
  }
}

// A collection under way goes on in the runtime's waits of real time, and
// not in waits that only move a replaced clock.
TEST_F(ScriptLimitsTest, WaitsCarryOnACollection) {
  ScriptContextPtr script = Load("var kept = [];\nfor (var i = 0; i < 200000; i++) kept.push({ n: i });\n");
  JSContext* cx = scripts_.Context();
  for (const bool real : {false, true}) {
    SCOPED_TRACE(real ? "real time" : "replaced clock");
    JS::PrepareForFullGC(cx);
    JS::StartIncrementalGC(cx, JS::GCOptions::Normal, JS::GCReason::API, js::SliceBudget(js::WorkBudget(1)));
    ASSERT_TRUE(JS::IsIncrementalGCInProgress(cx));
    {
      std::optional<TestClock> clock;
      if (!real) clock.emplace(platform_.clock, 1000, 1);
      for (int wait = 0; wait < 200 && JS::IsIncrementalGCInProgress(cx); ++wait) {
        platform_.clock.WaitUntil(platform_.clock.GetTime() + 5);
      }
    }
    EXPECT_EQ(JS::IsIncrementalGCInProgress(cx), !real);
    if (JS::IsIncrementalGCInProgress(cx)) {
      JS::PrepareForIncrementalGC(cx);
      JS::FinishIncrementalGC(cx, JS::GCReason::API);
    }
  }
}

TEST(NativeStackQuotaTest, StaysWellInsideTheStack) {
  for (size_t stack : {size_t{256} << 10, size_t{1} << 20, size_t{2} << 20, size_t{8} << 20, size_t{1} << 30}) {
    const size_t quota = NativeStackQuotaFor(stack);
    EXPECT_LE(quota, kScriptStackQuota) << stack;
    EXPECT_LE(quota, stack / 2) << stack;
    EXPECT_GE(quota, std::min(kScriptStackQuota, stack / 2)) << stack;
  }
  EXPECT_EQ(NativeStackQuotaFor(size_t{8} << 20), kScriptStackQuota);
}

}  // namespace
}  // namespace talvon::test
