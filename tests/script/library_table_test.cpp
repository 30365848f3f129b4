// The library as a table: each function's name written once, the entries
// the adapter can serve, and the adapter's check, conversions and results
// for bodies that never see the engine.
#include <filesystem>
#include <map>
#include <string>

#include "ScriptTest.h"
#include "script/FunctionLibrary.h"
#include "script/LibraryAdapter.h"
#include "support/TempDir.h"

namespace talvon::test {
namespace {

using library::Call;
using library::Kind;

template <typename Visit>
void ForEachEntry(Visit visit) {
  for (const LibraryFunction& f : kLibraryFunctions) visit(f);
  for (const LibraryFunction& f : kAddedFunctions) visit(f);
  for (const LibraryFunction& f : kWebFunctions) visit(f);
}

TEST(LibraryTable, EachFunctionNameIsWrittenOnceInTheScriptSources) {
  std::map<std::string, int> written;  // "\"Name\"" -> times found
  ForEachEntry([&](const LibraryFunction& f) { written["\"" + std::string(f.name) + "\""] = 0; });
  for (const auto& file : std::filesystem::directory_iterator(TALVON_SOURCE_DIR "/src/script")) {
    const std::string text = ReadFile(file.path().string());
    for (auto& [quoted, count] : written) {
      for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) ++count;
    }
  }
  for (const auto& [quoted, count] : written) EXPECT_EQ(count, 1) << quoted;
}

TEST(LibraryTable, EveryEntryIsOneTheAdapterCanServe) {
  ForEachEntry([](const LibraryFunction& f) {
    SCOPED_TRACE(f.name);
    EXPECT_NE(f.body == nullptr, f.raw == nullptr);  // one of the two
    EXPECT_LE(f.required, f.count);
    EXPECT_LE(f.required, f.arity);
    int texts = 0, chars = 0, values = 0;
    for (unsigned i = 0; i < f.count; ++i) {
      texts += f.kinds[i] == Kind::kText || f.kinds[i] == Kind::kTextOrNull;
      chars += f.kinds[i] == Kind::kChars;
      if (f.kinds[i] == Kind::kChars) {
        EXPECT_LT(i, f.required);  // so the script passed it
      }
      values += f.kinds[i] == Kind::kValue;
    }
    EXPECT_LE(texts, static_cast<int>(library::kMaxTexts));
    EXPECT_LE(chars, f.raw ? 0 : 1);
    if (!f.raw) {
      EXPECT_EQ(values, 0);  // only a raw body reads values as they are
    }
  });
}

// What the probes got, as text.
std::string Show(const Call& call) {
  const RGBA c = call.Color(4);
  return std::to_string(call.Int(0)) + " " + std::to_string(call.Number(1)) + " " + call.Text(2) + " " +
         (call.IsNull(3) ? "null" : call.Text(3)) + " " + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
         std::to_string(c.blue) + "," + std::to_string(c.alpha) + " " + (call.Bool(5) ? "true" : "false");
}
void ShowArguments(Call& call) { call.ReturnText(Show(call)); }

void ShowChars(Call& call) {
  call.ReturnText(call.Chars().Read([](auto text) { return std::to_string(text.size()); }) +
                  (call.Chars().wide ? " wide" : " 8-bit"));
}

// By its int argument: one result of each kind, or an ending.
void Answer(Call& call) {
  switch (call.Int(0)) {
    case 0:
      call.ReturnInt(1 << 30);
      break;
    case 1:
      call.ReturnWholeInt(1 << 30);
      break;
    case 2:
      call.ReturnNumber(0.5);
      break;
    case 3:
      call.ReturnNull();
      break;
    case 4:
      call.ReturnTexts({"a", "b"});
      break;
    case 5:
      call.ReturnBool(call.Bool(1));
      break;
    case 6:
      call.Stop();
      break;
  }
}

using library::Function;
const LibraryFunction kProbe = Function("Probe", ShowArguments, Kind::kInt, Kind::kNumber, Kind::kText,
                                        Kind::kTextOrNull, Kind::kColor, Kind::kBool);
const LibraryFunction kProbeChars = Function("ProbeChars", ShowChars, Kind::kChars);
const LibraryFunction kProbeAnswer = Function("ProbeAnswer", Answer, Kind::kInt, Kind::kBool).Requiring(1);

class LibraryAdapterTest : public ScriptTest {
 protected:
  void SetUp() override {
    script_ = Load("");
    JSContext* cx = ScriptEngineContext();
    JSAutoRealm realm(cx, script_->Global());
    JS::RootedObject global(cx, script_->Global());
    for (const LibraryFunction* f : {&kProbe, &kProbeChars, &kProbeAnswer}) {
      ASSERT_TRUE(DefineLibraryFunction(cx, global, *f));
    }
  }
  std::string Eval(const std::string& code) { return EvalText(*script_, code); }

  ScriptContextPtr script_;
};

TEST_F(LibraryAdapterTest, ConvertsEachKindLeftToRightBeforeTheBodyRuns) {
  EXPECT_EQ(Eval("Probe(2.5, '0.25', 7, null, {red: 300, green: -1, blue: 2}, {})"),
            "3 0.250000 7 null 44,255,2,0 true");
  EXPECT_EQ(Eval("Probe(-2.5, Infinity, undefined, 'x', 5, '')"), "-2 inf undefined x 0,0,0,0 false");
  EXPECT_EQ(Eval("var order = []; function v(n) { return {valueOf() { order.push(n); return 1 },"
                 " toString() { order.push(n); return 't' }} }"
                 "Probe(v(0), v(1), v(2), v(3), {}, v(5)); order.join()"),
            "0,1,2,3");
  EXPECT_EQ(Eval("try { Probe(1, 2, {toString() { throw 'no' }}, 4, 5, 6) } catch (e) { 'caught ' + e }"), "caught no");
}

TEST_F(LibraryAdapterTest, TooFewArgumentsStopWithTheMessageOfTheEntrysName) {
  EXPECT_EQ(Eval("try { Probe(1, 2, 3, 4, 5) } catch (e) { 'caught' }"), "<threw>");
  EXPECT_EQ(script_->Error().message, "Probe called with less than 6 parameters");
  EXPECT_EQ(EvalText(*script_, "ProbeAnswer.length + ' ' + Probe.length"), "1 6");
}

TEST_F(LibraryAdapterTest, CharsAreHandedOverAsTheEngineKeepsThem) {
  EXPECT_EQ(Eval("ProbeChars('h\\xe9llo')"), "5 8-bit");
  EXPECT_EQ(Eval("ProbeChars('\\u20ac\\u4e2d')"), "2 wide");
  EXPECT_EQ(Eval("ProbeChars('ab'.repeat(3) + 12)"), "8 8-bit");  // a string held in pieces
}

TEST_F(LibraryAdapterTest, ResultsAndEndingsReachTheScriptAsTheBodySetThem) {
  EXPECT_EQ(Eval("ProbeAnswer(0)"), "-1073741824");  // 31 bits
  EXPECT_EQ(Eval("ProbeAnswer(1)"), "1073741824");
  EXPECT_EQ(Eval("ProbeAnswer(2)"), "0.5");
  EXPECT_EQ(Eval("String(ProbeAnswer(3))"), "null");
  EXPECT_EQ(Eval("JSON.stringify(ProbeAnswer(4))"), "[\"a\",\"b\"]");
  EXPECT_EQ(Eval("String(ProbeAnswer(5)) + String(ProbeAnswer(5, 1))"), "falsetrue");  // left out reads undefined
  EXPECT_EQ(Eval("String(ProbeAnswer(7))"), "undefined");
  EXPECT_FALSE(script_->HasError());
  EXPECT_EQ(Eval("try { ProbeAnswer(6) } catch (e) { 'caught' }"), "<threw>");
}

}  // namespace
}  // namespace talvon::test
