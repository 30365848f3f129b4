// Shared fixture of the script host tests: a script host and a fake engine
// that its scripts are made for, a directory for script files, evaluation
// inside a loaded context, and a clock the test drives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <js/CompilationAndEvaluation.h>
#include <js/SourceText.h>
#include <jsapi.h>
#include <mozilla/Utf8.h>

#include "platform/host/Clock.h"
#include "resources/Font.h"
#include "resources/RfnFile.h"
#include "script/ScriptContext.h"
#include "script/ScriptEngine.h"
#include "script/ScriptValues.h"
#include "support/Events.h"
#include "support/FakeEngine.h"
#include "support/RecordingDriver.h"
#include "support/TempDir.h"

namespace talvon::test {

// Evaluates the expression on cx, whose realm the caller has entered.
inline bool Evaluate(JSContext* cx, const std::string& expression, JS::MutableHandleValue result) {
  JS::CompileOptions options(cx);
  options.setFileAndLine("test", 1);
  JS::SourceText<mozilla::Utf8Unit> source;
  if (source.init(cx, expression.data(), expression.size(), JS::SourceOwnership::Borrowed) &&
      JS::Evaluate(cx, options, source, result)) {
    return true;
  }
  JS_ClearPendingException(cx);
  return false;
}

// Evaluates the expression in the context's global and returns its string
// form, or "<threw>" if it threw or was stopped.
inline std::string EvalText(ScriptContext& script, const std::string& expression) {
  JSContext* cx = script.Host().Context();
  JSAutoRealm realm(cx, script.Global());
  JS::RootedValue value(cx);
  std::string text;
  if (!Evaluate(cx, expression, &value) || !ValueToText(cx, value, text)) return "<threw>";
  return text;
}

// Replaces a clock while it lives: every reading returns `now` and then
// advances it by `step` milliseconds, and `reads` counts the readings.
// Waiting then never sleeps in real time.
class TestClock {
 public:
  TestClock(host::Clock& clock, uint32_t start, uint32_t step = 0) : now(start), step(step), clock_(clock) {
    clock_.Replace([this] {
      ++reads;
      const uint32_t time = now;
      now += this->step;
      return time;
    });
  }
  ~TestClock() { clock_.Replace(nullptr); }
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  uint32_t now;
  uint32_t step;
  int reads = 0;

 private:
  host::Clock& clock_;
};

// Reads a font whose every glyph is a 2 x 4 block of opaque white.
inline void ReadBlockFont(Font& font) {
  Image32 block(2, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) block.SetPixel(x, y, kOpaqueWhite);
  const std::vector<uint8_t> file = EncodeRfn(std::vector<Image32>(kRfnCharacterCount, block), 1);
  ASSERT_TRUE(font.Read(file.data(), file.size()));
}

class ScriptTest : public ::testing::Test {
 protected:
  // Writes the source to a file and loads it into a new context, made for
  // the fake engine or the one given.
  ScriptContextPtr Load(const std::string& source, const std::string& name = "main.js") {
    return LoadFor(engine_, source, name);
  }
  ScriptContextPtr LoadFor(EngineInterface& engine, const std::string& source, const std::string& name = "main.js") {
    ScriptContextPtr script = ScriptContext::Create(scripts_, engine);
    loaded_ = script->LoadScript(dir_.Write(name, source));
    return script;
  }

  std::string PathOf(const std::string& name) const { return dir_ / name; }

  Platform platform_;
  ScriptHost scripts_{platform_};
  FakeEngine engine_;
  bool loaded_ = false;  // LoadScript's result in the last Load

 private:
  TempDir dir_;
};

// The library's drawing functions at work: events started, the recording
// driver loaded as the platform's screen, a block font as the engine's
// font, and one context loaded from an empty script, which Eval evaluates
// in.
class DrawingScriptTest : public ScriptTest {
 protected:
  void SetUp() override {
    StartEvents(platform_.window);
    ASSERT_TRUE(video_.Load());
    ReadBlockFont(font_);
    engine_.font = &font_;
    script_ = Load("");
    ASSERT_TRUE(loaded_);
  }

  std::string Eval(const std::string& code) { return EvalText(*script_, code); }

  RecordingScreen video_{platform_};
  Font font_{platform_.screen.Video()};
  ScriptContextPtr script_;
};

}  // namespace talvon::test
