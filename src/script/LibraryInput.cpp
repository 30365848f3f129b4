// The clock, waiting, and the keyboard and mouse as scripts poll them.
#include "platform/DueWork.h"
#include "platform/Input.h"
#include "platform/InputRecording.h"
#include "platform/MessagePump.h"
#include "platform/host/Clock.h"
#include "script/Library.h"

namespace talvon::library {

namespace {

// Delay pumps messages as they come and at least this often while it waits.
constexpr uint32_t kDelayStepMs = 50;

// Waits d milliseconds by the clock, pumping window messages and running the
// script work that falls due meanwhile. The deadline is kept to the
// millisecond; between pumps the wait sleeps until a message comes, or the
// next timer, rather than holding a core.
void Wait(Platform& platform, uint32_t d) {
  const uint32_t start = platform.clock.GetTime();
  while (platform.clock.GetTime() - start < d) {
    platform.pump.PumpMessages();
    platform.due_work.Run();
    platform.window.WaitForEventTowards(platform.due_work.Deadline(start + d), kDelayStepMs);
  }
}

// Every answer of a poll of the input passes here: a headless run without
// input ends at a poll once the game does nothing else (InputRecording.h).
// The polled key and mouse state is brought up to date before it is read.
template <typename Query>
auto Polled(Call& call, Query query) {
  Platform& platform = call.Script().GetPlatform();
  platform.input.Update();
  const auto answer = query(platform.input);
  platform.recording.OnInputPolled();
  return answer;
}

Platform& PlatformOf(const Call& call) { return call.Script().GetPlatform(); }

}  // namespace

void ScriptGetTime(Call& call) {
  Platform& platform = PlatformOf(call);
  platform.recording.OnClockRead();
  call.ReturnInt(static_cast<int32_t>(platform.clock.GetGameTime()));
}

// A count of 0 or less returns at once.
void ScriptDelay(Call& call) {
  if (call.Int(0) > 0) Wait(PlatformOf(call), static_cast<uint32_t>(call.Int(0)));
}

void ScriptAnyKeyPressed(Call& call) {
  call.ReturnBool(Polled(call, [](Input& input) { return input.IsAnyKeyPressed(); }));
}
void ScriptKeyPressed(Call& call) {
  call.ReturnBool(Polled(call, [&](Input& input) { return input.IsKeyPressed(call.Int(0)); }));
}
void ScriptGetMouseX(Call& call) {
  call.ReturnInt(Polled(call, [](Input& input) { return input.GetMouseX(); }));
}
void ScriptGetMouseY(Call& call) {
  call.ReturnInt(Polled(call, [](Input& input) { return input.GetMouseY(); }));
}

void ScriptMouseButtonPressed(Call& call) {
  call.ReturnBool(Polled(call, [&](Input& input) { return input.IsMouseButtonPressed(call.Int(0)); }));
}

void ScriptClearKeyQueue(Call& call) { PlatformOf(call).input.ClearKeyQueue(); }

// 1 if the key queue holds a key, 0 if not; not the number of keys. The
// queue is read as it is, not updated first.
void ScriptKeysLeft(Call& call) {
  Platform& platform = PlatformOf(call);
  const bool left = platform.input.AreKeysLeft();
  platform.recording.OnInputPolled();
  call.ReturnInt(left ? 1 : 0);
}

// Waits for a key, pumping messages; its engine code, or -1 for a key without
// one. The script work due runs first, and in real time while it waits.
void ScriptGetKey(Call& call) {
  Platform& platform = PlatformOf(call);
  platform.due_work.Run();
  call.ReturnInt(platform.input.GetKey());
}

}  // namespace talvon::library
