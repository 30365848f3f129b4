/*
 * Checks the conversions between script values and the C++ side: colours, integers, 8-bit text,
 * code points and the text of save files. Most tests evaluate a script expression in the realm of
 * an empty script, hand the value to a converter and compare what it wrote. Values made in C++ go
 * the other way: they are set as the property "back" of the global and measured by script code.
 * The last tests load whole sources to see how their bytes are decoded, and check integer wrapping
 * without any script.
 */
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
    cx_ = scripts_.Context();
    // Entered by hand because the realm needs the script's global, which exists only after Load;
    // the optional puts off its construction until then.
    realm_.emplace(cx_, script_->Global());
  }
  // Leaves the realm while the script and its context are still there.
  void TearDown() override { realm_.reset(); }

  // The returned value is no longer rooted, so a caller must put it into a RootedValue at once,
  // before anything can collect.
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
  // Channels are rounded and then keep their low eight bits: 300 becomes 300 - 256 = 44, -1
  // becomes 255, 1.9 becomes 2 and 256 becomes 0. A missing channel or NaN counts as 0. What is no
  // object gives all zeros and still succeeds.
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
    // Starts at a colour no case expects, so a converter that left it alone would fail the test.
    RGBA color{9, 9, 9, 9};
    EXPECT_TRUE(ValueToRGBA(cx_, value, color)) << c.expression;
    EXPECT_EQ(color, c.expected) << c.expression;
  }
}

// Rounded to nearest with halves upwards; what does not fit 32 bits is 0.
TEST_F(ScriptValuesTest, Integers) {
  // Rounding comes before the range check: -2147483648.5 rounds up to the smallest integer and
  // fits, while 2147483647.5 rounds up to 2147483648 and gives 0. Nothing wraps either: 4294967301
  // is 2^32 + 5, yet gives 0 and not 5.
  const std::pair<const char*, int32_t> cases[] = {
      {"12", 12},
      {"'40'", 40},
      {"true", 1},
      {"({valueOf() { return 8; }})", 8},
      {"2.5", 3},
      {"-2.5", -2},
      {"0.5", 1},
      {"-0.5", 0},
      {"2.4999", 2},
      {"-3.7", -4},
      {"-3.2", -3},
      {"undefined", 0},
      {"'abc'", 0},
      {"NaN", 0},
      {"Infinity", 0},
      {"-Infinity", 0},
      {"4294967301", 0},
      {"1e10", 0},
      {"-1e10", 0},
      {"2147483647", 2147483647},
      {"2147483647.4", 2147483647},
      {"2147483647.5", 0},
      {"-2147483648", INT32_MIN},
      {"-2147483648.5", INT32_MIN},
      {"-2147483648.6", 0},
  };
  for (const auto& [expression, expected] : cases) {
    JS::RootedValue value(cx_, Eval(expression));
    int32_t result = -1;
    EXPECT_TRUE(ValueToInt(cx_, value, result)) << expression;
    EXPECT_EQ(result, expected) << expression;
  }
}

TEST_F(ScriptValuesTest, ConversionThatThrowsPropagates) {
  // One object serves both converters: the integer conversion runs into valueOf, the colour
  // conversion into the getter of red.
  JS::RootedValue value(cx_, Eval("({valueOf() { throw 1; }, get red() { throw 2; }})"));
  int32_t result = -1;
  EXPECT_FALSE(ValueToInt(cx_, value, result));
  // A failed conversion still overwrites the result with zero, so the old -1 is gone.
  EXPECT_EQ(result, 0);
  // The exception stays pending after the failure and must be cleared before the context is used
  // for the next conversion.
  JS_ClearPendingException(cx_);
  RGBA color{9, 9, 9, 9};
  EXPECT_FALSE(ValueToRGBA(cx_, value, color));
  EXPECT_EQ(color, (RGBA{0, 0, 0, 0}));
  JS_ClearPendingException(cx_);
}

TEST_F(ScriptValuesTest, Texts) {
  // Characters map to single bytes as in Windows-1252: the euro sign is 0x80 and U+2019 is 0x92.
  // One without a byte becomes a question mark, and a surrogate pair becomes one mark, not two.
  // The literals are split because a hex escape would swallow a following digit.
  const std::pair<const char*, const char*> cases[] = {
      {"12", "12"},
      {"undefined", "undefined"},
      {"true", "true"},
      {"'caf\\xe9'", "caf\xe9"},
      {"'\\u20ac1'",
       "\x80"
       "1"},
      {"'\\u2019\\u263a'", "\x92?"},
      {"'\\ud83d\\ude00!'", "?!"},
      {"({})", "[object Object]"},
      {"'ab' + 'cd'.repeat(2)", "abcdcd"},
  };
  for (const auto& [expression, expected] : cases) {
    JS::RootedValue value(cx_, Eval(expression));
    std::string text = "old";
    EXPECT_TRUE(ValueToText(cx_, value, text)) << expression;
    EXPECT_EQ(text, expected) << expression;
  }
  JS::RootedValue back(cx_);
  // The length is given because the middle byte is zero, where a plain C string would end; all
  // three characters must arrive.
  ASSERT_TRUE(TextToValue(cx_, std::string("\xff\0z", 3), &back));
  JS::RootedObject global(cx_, script_->Global());
  ASSERT_TRUE(JS_SetProperty(cx_, global, "back", back));
  EXPECT_EQ(EvalText(*script_, "back.length + ',' + back.charCodeAt(0) + ',' + back.charCodeAt(1)"), "3,255,0");
}

TEST_F(ScriptValuesTest, CodePoints) {
  // A surrogate pair joins into one code point, and a surrogate without its partner becomes
  // U+FFFD. A number is turned into its text first.
  const std::pair<const char*, std::u32string> cases[] = {
      {"'caf\\xe9'", U"caf\xe9"},
      {"'\\u20ac'", U"\x20ac"},
      {"'\\ud83d\\ude00'", U"\x1f600"},
      {"'a\\ud800b'",
       U"a\xfffd"
       U"b"},
      {"'\\udc00'", U"\xfffd"},
      {"42", U"42"},
  };
  for (const auto& [expression, expected] : cases) {
    JS::RootedValue value(cx_, Eval(expression));
    std::u32string points = U"old";
    EXPECT_TRUE(ValueToCodePoints(cx_, value, points)) << expression;
    EXPECT_EQ(points, expected) << expression;
  }
}

std::string EveryByte() {
  std::string bytes;
  // The counter is an int, as a char could never reach 256 to end the loop.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Save files keep 8-bit text as its bytes, as they always did, and text
// with other characters as wide text; each reads back exactly as it was
// written, even 8-bit text whose bytes look like UTF-8.
TEST_F(ScriptValuesTest, SaveTextsRoundTrip) {
  const char* kEveryCharacter = "Array.from({length: 256}, (_, i) => String.fromCharCode(i)).join('')";
  const struct {
    std::string expression;
    // One character above 255 changes the whole text: the e acute of 'caf\xe9' is the byte E9
    // alone, but C3 A9 once a euro sign follows.
    std::string stored;
    // Needed to read the bytes back: E2 82 AC is stored both for three 8-bit characters and for
    // one euro sign, and only this flag tells them apart.
    bool wide;
  } cases[] = {
      {"'caf\\xe9'", "caf\xe9", false},
      {"'\\xc3\\xa9'", "\xc3\xa9", false},
      {"'\\u00e2\\u0082\\u00ac'", "\xe2\x82\xac", false},
      {"'\\u20ac'", "\xe2\x82\xac", true},
      {"'caf\\xe9 \\u20ac5'",
       "caf\xc3\xa9 \xe2\x82\xac"
       "5",
       true},
      {"'\\ud83d\\ude00'", "\xf0\x9f\x98\x80", true},
      {"'a\\ud800b'",
       "a\xed\xa0\x80"
       "b",
       true},                                                  // a lone surrogate
      {"'\\udc00\\ud800'", "\xed\xb0\x80\xed\xa0\x80", true},  // a pair the wrong way round
      {"12.5", "12.5", false},
      {kEveryCharacter, EveryByte(), false},
      // Two-byte characters in the engine, all of them up to 255.
      {std::string("('\\u20ac' + ") + kEveryCharacter + ").slice(1)", EveryByte(), false},
  };
  JS::RootedObject global(cx_, script_->Global());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    JS::RootedValue value(cx_, Eval(c.expression));
    ConfigText text;
    ASSERT_TRUE(ValueToSaveText(cx_, value, text));
    EXPECT_EQ(text.bytes, c.stored);
    EXPECT_EQ(text.wide, c.wide);
    JS::RootedValue back(cx_);
    ASSERT_TRUE(SaveTextToValue(cx_, text.bytes, text.wide, &back));
    ASSERT_TRUE(JS_SetProperty(cx_, global, "back", back));
    // Compared with String() of the expression because a number comes back as text: 12.5 returns
    // as '12.5'.
    EXPECT_EQ(EvalText(*script_, "back === String(" + c.expression + ")"), "true");
  }
}

// 8-bit text reads byte by byte, UTF-8 look-alikes too; wide text that is
// not UTF-8 (a hostile file) reads as U+FFFD where it breaks.
TEST_F(ScriptValuesTest, SavedBytesRead) {
  // Each byte that fits no valid sequence becomes its own U+FFFD (65533), so the overlong E0 82 AC
  // has length 3. Valid bytes before a break survive: E2 82 AC E9 reads as a euro sign and one
  // replacement. The empty text asks for the character at -1, which is NaN.
  const struct {
    std::string stored;
    bool wide;
    const char* expected;  // of "back.length + ',' + back.charCodeAt(back.length - 1)"
  } cases[] = {
      {"caf\xe9", false, "4,233"},
      {"\xc3\xa9", false, "2,169"},
      {"\xe2\x82\xac", false, "3,172"},
      {"\xe2\x82\xac", true, "1,8364"},
      {"\xf0\x9f\x98\x80", true, "2,56832"},
      {"\xe2\x82\xac\xe9", true, "2,65533"},  // a cut sequence
      {"\xe2\x82", true, "2,65533"},
      {"\xe0\x82\xac", true, "3,65533"},      // overlong
      {"\xf4\x90\x80\x80", true, "4,65533"},  // past U+10FFFF
      {"", true, "0,NaN"},
  };
  JS::RootedObject global(cx_, script_->Global());
  for (const auto& c : cases) {
    JS::RootedValue back(cx_);
    ASSERT_TRUE(SaveTextToValue(cx_, c.stored, c.wide, &back));
    ASSERT_TRUE(JS_SetProperty(cx_, global, "back", back));
    EXPECT_EQ(EvalText(*script_, "back.length + ',' + back.charCodeAt(back.length - 1)"), c.expected) << c.stored;
  }
}

// A script file is UTF-8 when it starts with the byte-order mark or is valid
// UTF-8 holding a character beyond ASCII; any other file reads byte by byte,
// as scripts written for 8-bit text always did.
TEST_F(ScriptValuesTest, ScriptFilesAreUtf8OrEightBitText) {
  // The choice covers the whole file: one stray E9 after C3 A9 makes all three bytes separate
  // characters. In the no-break space row, C2 A0 must be decoded as one blank, or the source would
  // not parse.
  const struct {
    const char* name;
    std::string source;
    const char* expected;  // of "s.length + ',' + s.charCodeAt(s.length - 1)"
  } cases[] = {
      {"UTF-8", "var s = '\xc3\xa9';", "1,233"},
      {"UTF-8 euro", "var s = '\xe2\x82\xac';", "1,8364"},
      {"UTF-8 beyond the BMP", "var s = '\xf0\x9f\x98\x80';", "2,56832"},
      {"no-break space", "var\xc2\xa0s = 'ok';", "2,107"},
      {"8-bit", "var s = '\xe9';", "1,233"},
      {"8-bit holding a UTF-8 look-alike", "var s = '\xc3\xa9\xe9';", "3,233"},
      {"byte-order mark", "\xef\xbb\xbfvar s = 'a';", "1,97"},
      {"byte-order mark and UTF-8", "\xef\xbb\xbfvar s = '\xc3\xa9';", "1,233"},
      {"ASCII", "var s = 'abc';", "3,99"},
  };
  for (const auto& c : cases) {
    ScriptContextPtr script = Load(c.source + "\n", "source.js");
    ASSERT_FALSE(script->HasError()) << c.name << ": " << script->BuildErrorText();
    EXPECT_EQ(EvalText(*script, "s.length + ',' + s.charCodeAt(s.length - 1)"), c.expected) << c.name;
  }
  // The byte-order mark settles the encoding, so an invalid byte after it is an error and there is
  // no falling back to 8-bit text.
  ScriptContextPtr broken = Load("\xef\xbb\xbfvar s = '\xe9';\n", "broken.js");
  EXPECT_TRUE(broken->HasError());
}

TEST(Int31ValueTest, WrapsFromTwoToTheThirty) {
  EXPECT_EQ(Int31Value(5).toInt32(), 5);
  EXPECT_EQ(Int31Value(-5).toInt32(), -5);
  EXPECT_EQ(Int31Value((1 << 30) - 1).toInt32(), (1 << 30) - 1);
  // Only 31 bits are kept, the range being -2^30 to 2^30 - 1. One past the top lands at the
  // bottom, and 2^30 + 7 less 2^31 gives -2^30 + 7.
  EXPECT_EQ(Int31Value(1 << 30).toInt32(), -(1 << 30));
  EXPECT_EQ(Int31Value((1 << 30) + 7).toInt32(), -(1 << 30) + 7);
}

}  // namespace
}  // namespace talvon::test
