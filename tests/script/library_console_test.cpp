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

// A line holds the first 64 KiB of its UTF-8 and then the count of the
// characters (as length counts them) it leaves out, from wherever the cut
// falls: in a string, in wider text, in JSON, between values.
TEST_F(LibraryConsoleTest, ALongLineIsCutAt64KiBWithWhatItLeftOut) {
  constexpr size_t kLine = 64 * 1024;
  const std::string x(kLine, 'x');
  std::string euros;
  for (size_t i = 0; i < kLine / 3; ++i) euros += "\xe2\x82\xac";
  std::string lines;
  for (size_t i = 0; i < kLine / 2; ++i) lines += "a\\n";
  const struct {
    const char* code;
    std::string line;
  } cases[] = {
      {"console.log('x'.repeat(100000))", x + " ... (34464 more characters)\n"},
      {"console.log('x'.repeat(65530), 'abcdefgh', 'z')", x.substr(6) + " abcde ... (5 more characters)\n"},
      {"console.log('\\u20ac'.repeat(30000))", euros + " ... (8155 more characters)\n"},
      {"console.log('a\\n'.repeat(40000))", lines + " ... (14464 more characters)\n"},
      {"console.log(['x'.repeat(70000)])", "[\"" + x.substr(2) + " ... (4468 more characters)\n"},
      {"console.log('x'.repeat(65536), 1)", x + " ... (2 more characters)\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Written(c.code), c.line) << c.code;
}

TEST_F(LibraryConsoleTest, AValueThatThrowsWhileConvertedPassesItsErrorOn) {
  EXPECT_EQ(
      EvalText(*script_, "try { console.log({ toJSON() { throw 1; }, toString() { throw 2; } }) } catch (e) { e }"),
      "2");
  EXPECT_EQ(Written("try { console.log(Object.create(null)) } catch (e) {}"), "{}\n");
}

}  // namespace
}  // namespace talvon::test
