// The library as a table: each function's and method's name written once,
// there and nowhere else, the entries the adapter can serve, and the
// adapter's check, conversions and results for bodies that never see the
// engine.
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ScriptTest.h"
#include "script/FunctionLibrary.h"
#include "script/LibraryAdapter.h"
#include "support/TempDir.h"

namespace talvon::test {
namespace {

using library::Call;
using library::Kind;

// The global functions, and the methods of the object types and of the
// objects on the global.
template <typename Visit>
void ForEachFunction(Visit visit) {
  for (const LibraryFunction& f : kLibraryFunctions) visit(f);
  for (const LibraryFunction& f : kAddedFunctions) visit(f);
  for (const LibraryFunction& f : kWebFunctions) visit(f);
}
template <typename Visit>
void ForEachObject(Visit visit) {
  for (const LibraryObject& type : kObjectTypes) visit(type);
  for (const LibraryObject& object : kGlobalObjects) visit(object);
}
template <typename Visit>
void ForEachEntry(Visit visit) {
  ForEachFunction(visit);
  ForEachObject([&](const LibraryObject& object) {
    for (const LibraryFunction& f : object) visit(f);
  });
}

// The string literals of C++ source, comments left out, and raw literals
// too: those hold the JavaScript that the runtime and its tools embed.
std::vector<std::string> Literals(const std::string& text) {
  std::vector<std::string> literals;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
    } else if (text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i) + 1;
    } else if (text.compare(i, 2, "R\"") == 0) {
      const size_t open = text.find('(', i);
      i = text.find(")" + text.substr(i + 2, open - i - 2) + "\"", open);
    } else if (text[i] == '\'') {
      i = text.find('\'', i + (text[i + 1] == '\\' ? 3 : 2));
    } else if (text[i] == '"') {
      std::string literal;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') literal += text[i++];
        literal += text[i];
      }
      literals.push_back(literal);
    }
    if (i == std::string::npos) break;
  }
  return literals;
}

std::map<std::string, std::string> CppFiles(const std::vector<std::string>& directories) {
  std::map<std::string, std::string> files;  // path below the source tree -> text
  for (const std::string& directory : directories) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TALVON_SOURCE_DIR "/" + directory)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string path = std::filesystem::relative(entry.path(), TALVON_SOURCE_DIR).string();
      files[path] = ReadFile(entry.path().string());
    }
  }
  return files;
}

// Whether the literal calls the function by name, as a message does: "Name(".
bool Calls(const std::string& literal, const std::string& name) {
  for (size_t at = literal.find(name + "("); at != std::string::npos; at = literal.find(name + "(", at + 1)) {
    if (at == 0 || !(std::isalnum(static_cast<unsigned char>(literal[at - 1])) || literal[at - 1] == '_' ||
                     literal[at - 1] == '.')) {
      return true;
    }
  }
  return false;
}

const char kTable[] = "src/script/FunctionLibrary.cpp";

TEST(LibraryTable, EachNameIsWrittenOnceForEachEntryInTheTable) {
  std::map<std::string, int> entries;  // name -> entries of it (a method name may serve two types)
  ForEachFunction([&](const LibraryFunction& f) { EXPECT_EQ(++entries[f.name], 1) << f.name; });
  ForEachObject([&](const LibraryObject& object) {
    std::set<std::string> own;
    for (const LibraryFunction& f : object) {
      EXPECT_TRUE(own.insert(f.name).second) << object.name << "." << f.name;
      ++entries[f.name];
    }
  });
  std::map<std::string, int> written;
  for (const std::string& literal : Literals(ReadFile(TALVON_SOURCE_DIR "/" + std::string(kTable)))) {
    if (entries.count(literal)) ++written[literal];
  }
  for (const auto& [name, count] : entries) EXPECT_EQ(written[name], count) << name;
}

// Messages name functions through the table (the entry's name, or
// library::EntryFor), so only the table writes a name. The video driver's
// entry points are a binary interface of their own, some named as functions
// are.
TEST(LibraryTable, NoOtherFileWritesTheNameOfAFunctionOrAMethod) {
  const std::set<std::pair<std::string, std::string>> other_meanings = {
      {"src/platform/Screen.cpp", "FlipScreen"},
      {"src/platform/Screen.cpp", "SetClippingRectangle"},
      {"src/platform/Screen.cpp", "ApplyColorMask"},
      {"src/platform/Screen.cpp", "GrabImage"},
  };
  std::set<std::string> functions, methods;
  ForEachFunction([&](const LibraryFunction& f) { functions.insert(f.name); });
  ForEachObject([&](const LibraryObject& object) {
    for (const LibraryFunction& f : object) methods.insert(f.name);
  });
  for (const auto& [path, text] : CppFiles({"src", "tools", "drivers"})) {
    if (path == kTable) continue;
    // A method's name is a common word: only the script layer, where one
    // would be defined, may not write it alone.
    const bool script = path.rfind("src/script/", 0) == 0;
    for (const std::string& literal : Literals(text)) {
      for (const std::set<std::string>* names : {&functions, &methods}) {
        for (const std::string& name : *names) {
          const bool alone = literal == name && (names == &functions || script);
          if ((alone || Calls(literal, name)) && !other_meanings.count({path, name})) {
            ADD_FAILURE() << path << " writes " << name << " in \"" << literal << "\"";
          }
        }
      }
    }
  }
}

TEST(LibraryTable, EveryEntryIsOneTheAdapterCanServe) {
  ForEachEntry([](const LibraryFunction& f) {
    SCOPED_TRACE(f.name);
    EXPECT_NE(f.body == nullptr, f.raw == nullptr);  // one of the two
    EXPECT_LE(f.required, f.count);
    EXPECT_LE(f.required, f.arity);
    int texts = 0, chars = 0, values = 0;
    for (unsigned i = 0; i < f.count; ++i) {
      const Kind kind = f.kinds[i];
      texts += kind == Kind::kText || kind == Kind::kTextOrNull || kind == Kind::kSaveText || kind == Kind::kSaveValue;
      chars += kind == Kind::kChars;
      if (kind == Kind::kChars) {
        EXPECT_LT(i, f.required);  // so the script passed it
      }
      values += kind == Kind::kValue;
    }
    EXPECT_LE(texts, static_cast<int>(library::kMaxTexts));
    EXPECT_LE(chars, f.raw ? 0 : 1);
    if (!f.raw) {
      EXPECT_EQ(values, 0);  // only a raw body reads values as they are
    }
    EXPECT_FALSE(f.constructible && f.receiver != library::Receiver::kNone);
  });
  for (const LibraryObject& type : kObjectTypes) {
    EXPECT_EQ(&library::TypeOf(type.receiver), &type) << type.name;
    EXPECT_NE(type.release, nullptr) << type.name;
    for (const LibraryFunction& method : type) EXPECT_EQ(method.receiver, type.receiver) << method.name;
  }
  for (const LibraryObject& object : kGlobalObjects) {
    for (const LibraryFunction& method : object) EXPECT_EQ(method.receiver, library::Receiver::kNone) << method.name;
  }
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
    JSContext* cx = scripts_.Context();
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
