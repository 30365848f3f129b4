// console: what each call writes to standard error.
#include <string>

#include "ScriptTest.h"

namespace talvon::test {
namespace {

// Captures standard error around one evaluation at a time and compares the text with the line a
// console call should write. Written drops the script's result, so a test of the value or
// exception a script sees calls EvalText directly.
class LibraryConsoleTest : public ScriptTest {
 protected:
  void SetUp() override {
    script_ = Load("");
    ASSERT_TRUE(loaded_);
  }

  // What the code wrote to standard error.
  std::string Written(const std::string& code) {
    testing::internal::CaptureStderr();
    EvalText(*script_, code);
    return testing::internal::GetCapturedStderr();
  }

  ScriptContextPtr script_;
};

TEST_F(LibraryConsoleTest, ValuesAreWrittenAsTheShellPrintsThemWithObjectsAsJson) {
  // Objects go through JSON first and fall back to their own string form when that fails, as with
  // the cycle or a throwing toJSON. Errors and functions print as text, although JSON could write
  // neither usefully.
  const struct {
    const char* code;
    const char* line;
  } cases[] = {
      {"console.log('a', 1, true, null, undefined)", "a 1 true null undefined\n"},
      {"console.log({x: [1, 'two'], y: {z: null}}, [3, 4])", "{\"x\":[1,\"two\"],\"y\":{\"z\":null}} [3,4]\n"},
      {"var o = {}; o.self = o; console.log(o)", "[object Object]\n"},  // a cycle JSON can't write
      {"console.log({ toJSON() { throw 1; }, toString() { return 'own'; } })", "own\n"},
      {"console.log(new TypeError('bad'))", "TypeError: bad\n"},
      {"console.log(function f() { return 1; })", "function f() { return 1; }\n"},
      {"console.log(Symbol('s'), Symbol(), 10n)", "Symbol(s) Symbol() 10\n"},
      {"console.log('caf\\u00e9 \\u20ac')", "caf\xc3\xa9 \xe2\x82\xac\n"},  // UTF-8 on the terminal
      {"console.log()", "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Written(c.code), c.line) << c.code;
}

TEST_F(LibraryConsoleTest, EveryMethodWritesOneLineWithControlCharactersShown) {
  // A line feed inside the message comes out as a backslash and n, and the escape character as a
  // backslash and e, so five calls give exactly five lines.
  EXPECT_EQ(Written("for (const m of ['log', 'info', 'warn', 'error', 'debug']) console[m](m + '\\nnext\\x1b[2J')"),
            "log\\nnext\\e[2J\ninfo\\nnext\\e[2J\nwarn\\nnext\\e[2J\nerror\\nnext\\e[2J\ndebug\\nnext\\e[2J\n");
}

TEST_F(LibraryConsoleTest, AValueThatThrowsWhileConvertedPassesItsErrorOn) {
  // The throwing toJSON is swallowed in favour of toString; only the exception of this last resort
  // reaches the script.
  EXPECT_EQ(EvalText(*script_, "try { console.log({ toJSON() { throw 1; }, toString() { throw 2; } }) } catch (e) { e }"),
            "2");
  // An object without a prototype has no toString, but JSON can write it, so the fallback isn't
  // needed.
  EXPECT_EQ(Written("try { console.log(Object.create(null)) } catch (e) {}"), "{}\n");
}

}  // namespace
}  // namespace talvon::test
