/*
 * Checks when the objects of a script context are finalised and when its promise reactions run,
 * above all if the context is released while its own script is running. Three natives report on
 * this: Counted makes objects whose end is counted, Mark notes a text, and Drop releases the
 * context. They are plain functions without a fixture to reach, so they share variables at
 * namespace level, which SetUp resets except for held. A test that uses Drop has to point held at
 * its script before the call. The natives are added after the source has loaded, so its top level
 * cannot call them, but its functions can later.
 */
#include <js/PropertyAndElement.h>

#include "ScriptTest.h"
#include "script/ScriptObject.h"

namespace talvon::test {
namespace {

// A native object kind for the tests: its data is a counter of finalised
// objects, bumped by the finaliser.
void FinalizeCounted(JS::GCContext*, JSObject* object);
// The entries go by position, and the seventh is the finaliser. It is declared above because it
// needs the class, which in turn needs this table.
const JSClassOps kCountedOps = {nullptr, nullptr,         nullptr, nullptr, nullptr,
                                nullptr, FinalizeCounted, nullptr, nullptr, nullptr};
const JSClass kCountedClass = {"counted", kNativeObjectFlags, &kCountedOps, nullptr, nullptr, nullptr};

void FinalizeCounted(JS::GCContext*, JSObject* object) {
  if (int* count = GetNativeData<int>(object, &kCountedClass)) ++*count;
}

int finalized = 0;                 // counted objects finalised
ScriptContextPtr* held = nullptr;  // the pointer that Drop releases
std::vector<std::string> events;

// Counted(): a new counted object.
bool Counted(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // All objects share the address of the one counter, so the finaliser has nothing to free.
  JSObject* object = NewNativeObject(cx, &kCountedClass, nullptr, &finalized);
  if (!object) return false;
  args.rval().setObject(*object);
  return true;
}

// Drop(): the owner releases the context whose script is running.
bool Drop(JSContext*, unsigned argc, JS::Value* vp) {
  // The test's pointer is null from here on, while the script that called this still has to return
  // through its context.
  held->reset();
  events.push_back("dropped, finalized " + std::to_string(finalized));
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

bool Mark(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string text;
  // Without an argument get(0) gives undefined. On a failed conversion, false passes the failure
  // on to the calling script.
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
    JSContext* cx = scripts_.Context();
    // Defining and evaluating have to happen in the script's own realm. The source must compile,
    // or there is no global to enter.
    JSAutoRealm realm(cx, script->Global());
    JS::RootedObject global(cx, script->Global());
    EXPECT_TRUE(JS_DefineFunction(cx, global, "Counted", Counted, 0, 0));
    EXPECT_TRUE(JS_DefineFunction(cx, global, "Drop", Drop, 0, 0));
    EXPECT_TRUE(JS_DefineFunction(cx, global, "Mark", Mark, 1, 0));
    JS::RootedValue ignored(cx);
    // Evaluated directly and not through CallFunction, so reactions that the setup queues stay
    // waiting.
    EXPECT_TRUE(Evaluate(cx, setup, &ignored));
    return script;
  }
};

TEST_F(ScriptLifetimeTest, DestroyingAContextFinalisesItsObjects) {
  ScriptContextPtr script = LoadWithNatives("var kept = [];", "kept.push(Counted(), Counted()); Counted();");
  ScriptContextPtr other = LoadWithNatives("", "var mine = Counted();");
  JS_GC(scripts_.Context());
  EXPECT_EQ(finalized, 1);  // only the unreachable one
  // Releasing the context is enough to finalise the two kept objects, with no collection asked for
  // here: 1 becomes 3, and the other context's object stays.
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
  // The pointer is to a local variable, so it is cleared before that goes.
  held = nullptr;
  EXPECT_EQ(script, nullptr);
  // The count was 0 at the drop and is 1 now, so the object in kept lived until game had returned.
  EXPECT_EQ(finalized, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"dropped, finalized 0", "script went on", "outer call went on"}));
}

TEST_F(ScriptLifetimeTest, PromiseReactionsRunWhenTheCallIntoTheScriptReturns) {
  ScriptContextPtr script = LoadWithNatives(
      "var log = [];\n"
      "Promise.resolve('top level').then(function (v) { log.push(v); });\n"
      "function game() { Promise.resolve().then(function () { Mark('reaction'); }); Mark('returning'); }\n"
      "async function play() { Mark('play'); await null; Mark('after await'); await null; Mark('done'); }\n",
      "");
  ASSERT_TRUE(loaded_);
  EXPECT_EQ(EvalText(*script, "log.join()"), "top level");
  EXPECT_TRUE(script->CallFunction("game"));
  EXPECT_TRUE(script->CallFunction("play"));
  // The reaction waits until game is done. Each await queues a further step, and the same call
  // runs these too, up to done.
  EXPECT_EQ(events, (std::vector<std::string>{"returning", "reaction", "play", "after await", "done"}));
  EXPECT_FALSE(script->HasError());
}

TEST_F(ScriptLifetimeTest, AReactionThatStopsWithAnErrorEndsTheGameAndNoMoreRun) {
  ScriptContextPtr script = LoadWithNatives(
      "function game() {\n"
      "  Promise.resolve().then(function () { SetTile(1); Mark('went on'); });\n"
      "  Promise.resolve().then(function () { Mark('next reaction'); });\n"
      "}\n",
      "");
  // The function itself ends well; the error comes from the first reaction, and the second is
  // dropped.
  EXPECT_TRUE(script->CallFunction("game"));
  EXPECT_EQ(engine_.ending.Message(), "Script error in '', line: 0\n\nSetTile called with less than 4 parameters\n\n");
  EXPECT_TRUE(events.empty());
}

TEST_F(ScriptLifetimeTest, ADestroyedContextsReactionsAreDroppedUnrun) {
  // Queued by code that the engine did not call, so nothing has run them yet.
  ScriptContextPtr script =
      LoadWithNatives("", "var kept = Counted(); Promise.resolve().then(function () { Mark('dropped ran'); kept; });");
  script.reset();
  EXPECT_EQ(finalized, 1);  // the reaction no longer keeps the script's objects alive
  ScriptContextPtr other = LoadWithNatives("function game() { Mark('other ran'); }\n", "");
  // This call runs waiting reactions, so one left over from the released context would show up in
  // events.
  EXPECT_TRUE(other->CallFunction("game"));
  EXPECT_EQ(events, std::vector<std::string>{"other ran"});

  // Released while its call runs: the call goes on, its reactions do not run.
  events.clear();
  script =
      LoadWithNatives("function leave() { Promise.resolve().then(function () { Mark('reaction'); }); Drop(); }\n", "");
  held = &script;
  EXPECT_TRUE(script->CallFunction("leave"));
  held = nullptr;
  // The 1 is the object of the first half, as only events was cleared in between.
  EXPECT_EQ(events, std::vector<std::string>{"dropped, finalized 1"});
}

}  // namespace
}  // namespace talvon::test
