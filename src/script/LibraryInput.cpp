// The clock, waiting, and the keyboard and mouse as scripts poll them.
#include "platform/DueWork.h"
#include "platform/Input.h"
#include "platform/InputRecording.h"
#include "platform/host/Clock.h"
#include "script/Library.h"
#include "script/ScriptValues.h"
#include "platform/MessagePump.h"

namespace talvon::library {

namespace {

// Delay pumps messages as they come and at least this often while it waits.
constexpr uint32_t kDelayStepMs = 50;

// Waits d milliseconds by the clock, pumping window messages and running the
// script work that falls due meanwhile. The deadline is kept to the
// millisecond; between pumps the wait sleeps until a message comes, or the
// next timer, rather than holding a core.
void Wait(uint32_t d) {
  const uint32_t start = host::GetTime();
  while (host::GetTime() - start < d) {
    PumpMessages();
    RunDueWork();
    host::WaitForEventTowards(DueWorkDeadline(start + d), kDelayStepMs);
  }
}

// Every answer of a poll of the input passes here: a headless run without
// input ends at a poll once the game does nothing else (InputRecording.h).
template <typename T>
T Polled(T answer) {
  OnInputPolled();
  return answer;
}

// A function of one int argument whose result is a query of the polled input.
bool QueryWith(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, bool (*query)(int)) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, name, 1)) return false;
  int32_t value = 0;
  if (!ValueToInt(cx, args[0], value)) return false;
  UpdateInput();
  args.rval().setBoolean(Polled(query(value)));
  return ContinueUnlessError(script);
}

int32_t ClockTime() {
  OnClockRead();
  return static_cast<int32_t>(host::GetGameTime());
}
int32_t KeysLeftAsInt() { return Polled(AreKeysLeft() ? 1 : 0); }

// The polled key and mouse state is brought up to date before it is read.
bool UpdatedAnyKeyPressed() {
  UpdateInput();
  return Polled(IsAnyKeyPressed());
}
int32_t UpdatedMouseX() {
  UpdateInput();
  return Polled(GetMouseX());
}
int32_t UpdatedMouseY() {
  UpdateInput();
  return Polled(GetMouseY());
}

}  // namespace

bool ScriptGetTime(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerQuery(cx, argc, vp, ClockTime);
}

// A count of 0 or less returns at once.
bool ScriptDelay(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnInts<1>(cx, argc, vp, "Delay", [](ScriptContext&, const Ints<1>& milliseconds) {
    if (milliseconds[0] > 0) Wait(static_cast<uint32_t>(milliseconds[0]));
  });
}

bool ScriptAnyKeyPressed(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerQuery(cx, argc, vp, UpdatedAnyKeyPressed);
}

bool ScriptKeyPressed(JSContext* cx, unsigned argc, JS::Value* vp) {
  return QueryWith(cx, argc, vp, "KeyPressed", IsKeyPressed);
}

bool ScriptGetMouseX(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerQuery(cx, argc, vp, UpdatedMouseX);
}

bool ScriptGetMouseY(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerQuery(cx, argc, vp, UpdatedMouseY);
}

bool ScriptMouseButtonPressed(JSContext* cx, unsigned argc, JS::Value* vp) {
  return QueryWith(cx, argc, vp, "MouseButtonPressed", IsMouseButtonPressed);
}

bool ScriptClearKeyQueue(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Forward(cx, argc, vp, ClearKeyQueue);
}

// 1 if the key queue holds a key, 0 if not; not the number of keys.
bool ScriptKeysLeft(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerQuery(cx, argc, vp, KeysLeftAsInt);
}

// Waits for a key, pumping messages; its engine code, or -1 for a key without
// one. The script work due runs first, and in real time while it waits.
bool ScriptGetKey(JSContext* cx, unsigned argc, JS::Value* vp) {
  RunDueWork();
  return AnswerQuery(cx, argc, vp, GetKey);
}

}  // namespace talvon::library
