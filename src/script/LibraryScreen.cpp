// Presenting frames at the script's pace, and the screen as a whole.
#include <algorithm>

#include "engine/EngineAdditions.h"
#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "platform/host/Clock.h"
#include "script/Library.h"

namespace talvon::library {

namespace {

// A late script drops at most this many flips in a row.
constexpr int32_t kMaxFramesSkipped = 10;
// One frame in the units of nextFrameDue (milliseconds * rate).
constexpr uint32_t kFrameUnits = 1000;

// Frames fall due 1000 / rate milliseconds apart from now. Times are kept
// multiplied by the rate (unsigned 32-bit), so pacing a flip costs one
// multiplication and one comparison.
void StartPacing(FramePacing& pacing, int32_t rate) {
  pacing.frameRate = std::max(rate, 0);
  pacing.frameOnTime = true;
  pacing.nextFrameDue = host::GetTime() * static_cast<uint32_t>(pacing.frameRate) + kFrameUnits;
}

// The running game's catch_up_frames.
int32_t CatchUpFrames() {
  const EngineAdditions* additions = CurrentAdditions();
  return additions ? additions->GetBehaviour().catch_up_frames : kCatchUpEveryFrame;
}

// Whether a late script is further behind than the game catches up: more
// than catch_up_frames behind the frame it just flipped, the next one being
// `behind` units past its time.
bool TooFarBehind(uint32_t behind) {
  const int32_t catch_up = CatchUpFrames();
  return catch_up != kCatchUpEveryFrame && int64_t{behind} + kFrameUnits > int64_t{catch_up} * kFrameUnits;
}

// Presents the frame unless the script is late (then at most
// kMaxFramesSkipped frames in a row are dropped), then waits for the next
// frame's time when it is still ahead. The wait pumps no messages. A script
// further behind than the game's catch_up_frames starts its schedule again:
// the next frame is due a frame from now, and drawn.
void PacedFlip(FramePacing& pacing) {
  if (pacing.frameRate == 0) {
    Flip();
    return;
  }
  if (pacing.frameOnTime || pacing.framesSkipped >= kMaxFramesSkipped) {
    Flip();
    pacing.framesSkipped = 0;
  } else {
    ++pacing.framesSkipped;
  }
  const uint32_t rate = static_cast<uint32_t>(pacing.frameRate);
  const uint32_t now = host::GetTime();
  // The next frame is never due more than one frame ahead of now, so it is
  // on time when the wrapping difference is 1 to kFrameUnits. Comparing the
  // products themselves goes wrong whenever one has wrapped and the other
  // not: a late script would wait about 2^32 / rate ms (20 hours at 60).
  const uint32_t ahead = pacing.nextFrameDue - now * rate;
  pacing.frameOnTime = ahead - 1 < kFrameUnits;
  if (pacing.frameOnTime) {
    // The first millisecond t with t * rate >= nextFrameDue.
    host::WaitUntil(now + (ahead + rate - 1) / rate);
  } else if (TooFarBehind(now * rate - pacing.nextFrameDue)) {
    pacing.nextFrameDue = now * rate;
    pacing.frameOnTime = true;
  }
  pacing.nextFrameDue += kFrameUnits;
}

}  // namespace

void ScriptFlipScreen(Call& call) { PacedFlip(call.Pacing()); }

// (x, y, width, height)
void ScriptSetClippingRectangle(Call& call) {
  Video.SetClippingRectangle(call.Int(0), call.Int(1), call.Int(2), call.Int(3));
}

void ScriptApplyColorMask(Call& call) {
  if (call.Pacing().frameOnTime) Video.ApplyColorMask(call.Color(0));
}

// A negative rate counts as 0: no pacing.
void ScriptSetFrameRate(Call& call) { StartPacing(call.Pacing(), call.Int(0)); }
void ScriptGetFrameRate(Call& call) { call.ReturnInt(call.Pacing().frameRate); }
void ScriptGetScreenWidth(Call& call) { call.ReturnInt(GetScreenWidth()); }
void ScriptGetScreenHeight(Call& call) { call.ReturnInt(GetScreenHeight()); }

// Clears whatever the frame pacing says.
void ScriptClearScreen(Call&) { ClearScreen(); }

// A negative duration fades for no time.
void ScriptFadeIn(Call& call) { FadeIn(static_cast<uint32_t>(std::max(call.Int(0), 0))); }
void ScriptFadeOut(Call& call) { FadeOut(static_cast<uint32_t>(std::max(call.Int(0), 0))); }

}  // namespace talvon::library
