#include <js/PropertyAndElement.h>

#include "ScriptTest.h"
#include "script/ScriptObject.h"

namespace talvon::test {
namespace {

// A native object kind for the tests: its data is a counter of finalised
// objects, bumped by the finaliser.
void FinalizeCounted(JS::GCContext*, JSObject* object);
const JSClassOps kCountedOps = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, FinalizeCounted, nullptr, nullptr, nullptr};
const JSClass kCountedClass = {"counted", kNativeObjectFlags, &kCountedOps, nullptr, nullptr,
                               nullptr};

void FinalizeCounted(JS::GCContext*, JSObject* object) {
  if (int* count = GetNativeData<int>(object, &kCountedClass)) ++*count;
}

int finalized = 0;  // counted objects finalised
ScriptContextPtr* held = nullptr;  // the pointer that Drop releases
std::vector<std::string> events;

// Counted(): a new counted object.
bool Counted(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JSObject* object = NewNativeObject(cx, &kCountedClass, nullptr, &finalized);
  if (!object) return false;
  args.rval().setObject(*object);
  return true;
}

// Drop(): the owner releases the context whose script is running.
bool Drop(JSContext*, unsigned argc, JS::Value* vp) {
  held->reset();
  events.push_back("dropped, finalized " + std::to_string(finalized));
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

bool Mark(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string text;
  if (!ValueToText(cx, args.get(0), text)) return false;
  events.push_back(text);
  args.rval().setUndefined();
  return true;
}

class ScriptLifetimeTest : public ScriptTest {
 protected:
  void SetUp() override {
    finalized = 0;
    events.clear();
  }

  // Loads the source, then adds the test natives and runs setup code.
  ScriptContextPtr LoadWithNatives(const std::string& source, const std::string& setup) {
    ScriptContextPtr script = Load(source);
    JSContext* cx = ScriptEngineContext();
    JSAutoRealm realm(cx, script->Global());
    JS::RootedObject global(cx, script->Global());
    EXPECT_TRUE(JS_DefineFunction(cx, global, "Counted", Counted, 0, 0));
    EXPECT_TRUE(JS_DefineFunction(cx, global, "Drop", Drop, 0, 0));
    EXPECT_TRUE(JS_DefineFunction(cx, global, "Mark", Mark, 1, 0));
    JS::RootedValue ignored(cx);
    EXPECT_TRUE(Evaluate(cx, setup, &ignored));
    return script;
  }
};

TEST_F(ScriptLifetimeTest, DestroyingAContextFinalisesItsObjects) {
  ScriptContextPtr script = LoadWithNatives("var kept = [];", "kept.push(Counted(), Counted()); Counted();");
  ScriptContextPtr other = LoadWithNatives("", "var mine = Counted();");
  JS_GC(ScriptEngineContext());
  EXPECT_EQ(finalized, 1);  // only the unreachable one
  script.reset();
  EXPECT_EQ(finalized, 3);
  EXPECT_EQ(EvalText(*other, "typeof mine"), "object");
  other.reset();
  EXPECT_EQ(finalized, 4);
}

TEST_F(ScriptLifetimeTest, ReleaseDuringACallWaitsForTheOutermostCall) {
  ScriptContextPtr script = LoadWithNatives(
      "var kept;\n"
      "function leave() { Drop(); Mark('script went on'); }\n"
      "function game() { kept = Counted(); leave(); Mark('outer call went on'); }\n",
      "");
  held = &script;
  EXPECT_TRUE(script->CallFunction("game"));
  held = nullptr;
  EXPECT_EQ(script, nullptr);
  EXPECT_EQ(finalized, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"dropped, finalized 0", "script went on",
                                              "outer call went on"}));
}

}  // namespace
}  // namespace talvon::test
