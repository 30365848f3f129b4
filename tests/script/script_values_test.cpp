#include <optional>

#include <js/PropertyAndElement.h>

#include "ScriptTest.h"

namespace talvon::test {
namespace {

class ScriptValuesTest : public ScriptTest {
 protected:
  void SetUp() override {
    script_ = Load("");
    ASSERT_TRUE(loaded_);
    cx_ = ScriptEngineContext();
    realm_.emplace(cx_, script_->Global());
  }
  void TearDown() override { realm_.reset(); }

  JS::Value Eval(const std::string& expression) {
    JS::RootedValue value(cx_);
    EXPECT_TRUE(Evaluate(cx_, expression, &value)) << expression;
    return value;
  }

  ScriptContextPtr script_;
  JSContext* cx_ = nullptr;
  std::optional<JSAutoRealm> realm_;
};

TEST_F(ScriptValuesTest, Colours) {
  struct Case {
    const char* expression;
    RGBA expected;
  };
  const Case cases[] = {
      {"({red: 300, green: -1, blue: 0, alpha: 255})", {44, 255, 0, 255}},
      {"({red: 255, green: 0, blue: 0})", {255, 0, 0, 0}},
      {"({red: '12', green: 1.9, blue: NaN, alpha: 256})", {12, 2, 0, 0}},
      {"Red", {255, 0, 0, 255}},
      {"Color(1, 2, 3, 4)", {1, 2, 3, 4}},
      {"7", {0, 0, 0, 0}},
      {"'red'", {0, 0, 0, 0}},
      {"null", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    JS::RootedValue value(cx_, Eval(c.expression));
    RGBA color{9, 9, 9, 9};
    EXPECT_TRUE(ValueToRGBA(cx_, value, color)) << c.expression;
    EXPECT_EQ(color, c.expected) << c.expression;
  }
}

// Rounded to nearest with halves upwards; what does not fit 32 bits is 0.
TEST_F(ScriptValuesTest, Integers) {
  const std::pair<const char*, int32_t> cases[] = {
      {"12", 12}, {"'40'", 40}, {"true", 1}, {"({valueOf() { return 8; }})", 8},
      {"2.5", 3}, {"-2.5", -2}, {"0.5", 1}, {"-0.5", 0}, {"2.4999", 2}, {"-3.7", -4}, {"-3.2", -3},
      {"undefined", 0}, {"'abc'", 0}, {"NaN", 0}, {"Infinity", 0}, {"-Infinity", 0},
      {"4294967301", 0}, {"1e10", 0}, {"-1e10", 0},
      {"2147483647", 2147483647}, {"2147483647.4", 2147483647}, {"2147483647.5", 0},
      {"-2147483648", INT32_MIN}, {"-2147483648.5", INT32_MIN}, {"-2147483648.6", 0},
  };
  for (const auto& [expression, expected] : cases) {
    JS::RootedValue value(cx_, Eval(expression));
    int32_t result = -1;
    EXPECT_TRUE(ValueToInt(cx_, value, result)) << expression;
    EXPECT_EQ(result, expected) << expression;
  }
}

TEST_F(ScriptValuesTest, ConversionThatThrowsPropagates) {
  JS::RootedValue value(cx_, Eval("({valueOf() { throw 1; }, get red() { throw 2; }})"));
  int32_t result = -1;
  EXPECT_FALSE(ValueToInt(cx_, value, result));
  EXPECT_EQ(result, 0);
  JS_ClearPendingException(cx_);
  RGBA color{9, 9, 9, 9};
  EXPECT_FALSE(ValueToRGBA(cx_, value, color));
  EXPECT_EQ(color, (RGBA{0, 0, 0, 0}));
  JS_ClearPendingException(cx_);
}

TEST_F(ScriptValuesTest, Texts) {
  const std::pair<const char*, const char*> cases[] = {
      {"12", "12"}, {"undefined", "undefined"}, {"true", "true"}, {"'caf\\xe9'", "caf\xe9"},
      {"'\\u20ac1'", "?1"}, {"({})", "[object Object]"}, {"'ab' + 'cd'.repeat(2)", "abcdcd"},
  };
  for (const auto& [expression, expected] : cases) {
    JS::RootedValue value(cx_, Eval(expression));
    std::string text = "old";
    EXPECT_TRUE(ValueToText(cx_, value, text)) << expression;
    EXPECT_EQ(text, expected) << expression;
  }
  JS::RootedValue back(cx_);
  ASSERT_TRUE(TextToValue(cx_, std::string("\xff\0z", 3), &back));
  JS::RootedObject global(cx_, script_->Global());
  ASSERT_TRUE(JS_SetProperty(cx_, global, "back", back));
  EXPECT_EQ(EvalText(*script_, "back.length + ',' + back.charCodeAt(0) + ',' + back.charCodeAt(1)"),
            "3,255,0");
}

TEST(Int31ValueTest, WrapsFromTwoToTheThirty) {
  EXPECT_EQ(Int31Value(5).toInt32(), 5);
  EXPECT_EQ(Int31Value(-5).toInt32(), -5);
  EXPECT_EQ(Int31Value((1 << 30) - 1).toInt32(), (1 << 30) - 1);
  EXPECT_EQ(Int31Value(1 << 30).toInt32(), -(1 << 30));
  EXPECT_EQ(Int31Value((1 << 30) + 7).toInt32(), -(1 << 30) + 7);
}

}  // namespace
}  // namespace talvon::test
