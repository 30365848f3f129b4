#include "ScriptTest.h"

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

// Each loop keeps everything it makes, so only the limits can end it.
TEST_F(ScriptLimitsTest, RunawayAllocationIsAScriptError) {
  const char* loops[] = {
      "var a = [];\nfor (var i = 0;; i++) a.push({ n: i });\n",
      "var a = [];\nfor (;;) a.push(new Uint8Array(1 << 20));\n",
      "var a = [];\nfor (var i = 0;; i++) { var s = 'x'.repeat(100000) + i; s.indexOf('y'); a.push(s); }\n",
  };
  for (const char* loop : loops) {
    ScriptContextPtr script = Load(loop);
    EXPECT_TRUE(loaded_) << loop;
    EXPECT_NE(script->Error().message.find("out of memory"), std::string::npos)
        << loop << script->BuildErrorText();
  }
}

// Much more allocated in all than the limits, little of it kept at a time; the
// memory of the runaway loops above has gone with their contexts.
TEST_F(ScriptLimitsTest, AllocatingGarbageRuns) {
  ScriptContextPtr script = Load(
      "var kept = [];\n"
      "for (var i = 0; i < 2000000; i++) { var o = { n: i, list: [i, i] }; if (i % 100 == 0) kept.push(o); }\n"
      "for (var i = 0; i < 1200; i++) { var s = 'x'.repeat(1000000) + i; s.indexOf('y'); }\n"
      "for (var i = 0; i < 1200; i++) new Uint8Array(1 << 20);\n");
  EXPECT_TRUE(loaded_);
  EXPECT_FALSE(script->HasError()) << script->BuildErrorText();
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
