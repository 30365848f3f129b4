// Presenting frames at the script's pace, and the screen as a whole.
#include <algorithm>

#include "engine/EngineAdditions.h"
#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "script/Library.h"

namespace talvon::library {

namespace {

// The game's catch_up_frames.
int32_t CatchUpFrames(const Call& call) {
  const EngineAdditions* additions = call.Additions();
  return additions ? additions->GetBehaviour().catch_up_frames : kCatchUpEveryFrame;
}

// The calling script's screen.
Screen& ScreenOf(const Call& call) { return call.Script().GetPlatform().screen; }

}  // namespace

// Presents the frame unless the script composed it late, then waits for the
// next frame's time at the rate SetFrameRate set.
void ScriptFlipScreen(Call& call) {
  FramePacing& pacing = call.Pacing();
  Screen& screen = ScreenOf(call);
  pacing.frameOnTime =
      pacing.frames.PresentAndWait(pacing.frameOnTime, CatchUpFrames(call), [&screen] { screen.Flip(); });
}

// (x, y, width, height)
void ScriptSetClippingRectangle(Call& call) {
  ScreenOf(call).Video().SetClippingRectangle(call.Int(0), call.Int(1), call.Int(2), call.Int(3));
}

void ScriptApplyColorMask(Call& call) {
  if (call.Pacing().frameOnTime) ScreenOf(call).Video().ApplyColorMask(call.Color(0));
}

// A negative rate counts as 0: no pacing.
void ScriptSetFrameRate(Call& call) {
  call.Pacing().frames.Start(call.Int(0));
  call.Pacing().frameOnTime = true;
}
void ScriptGetFrameRate(Call& call) { call.ReturnInt(call.Pacing().frames.Rate()); }
void ScriptGetScreenWidth(Call& call) { call.ReturnInt(ScreenOf(call).Width()); }
void ScriptGetScreenHeight(Call& call) { call.ReturnInt(ScreenOf(call).Height()); }

// Clears whatever the frame pacing says.
void ScriptClearScreen(Call& call) { ScreenOf(call).Clear(); }

// A negative duration fades for no time.
void ScriptFadeIn(Call& call) { ScreenOf(call).FadeIn(static_cast<uint32_t>(std::max(call.Int(0), 0))); }
void ScriptFadeOut(Call& call) { ScreenOf(call).FadeOut(static_cast<uint32_t>(std::max(call.Int(0), 0))); }

}  // namespace talvon::library
