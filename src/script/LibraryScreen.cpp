// Presenting frames at the script's pace, and the screen as a whole.
#include <algorithm>

#include "engine/EngineAdditions.h"
#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "script/Library.h"

namespace talvon::library {

namespace {

// The running game's catch_up_frames.
int32_t CatchUpFrames() {
  const EngineAdditions* additions = CurrentAdditions();
  return additions ? additions->GetBehaviour().catch_up_frames : kCatchUpEveryFrame;
}

// A fade of one int argument; a negative duration fades for no time.
bool Fade(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, void (*fade)(uint32_t)) {
  return ActOnInts<1>(cx, argc, vp, name, [fade](ScriptContext&, const Ints<1>& milliseconds) {
    fade(static_cast<uint32_t>(std::max(milliseconds[0], 0)));
  });
}

}  // namespace

// Presents the frame unless the script composed it late, then waits for the
// next frame's time at the rate SetFrameRate set.
bool ScriptFlipScreen(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  FramePacing& pacing = script.Pacing();
  pacing.frameOnTime = pacing.frames.PresentAndWait(pacing.frameOnTime, CatchUpFrames(), Flip);
  return Finish(args, script);
}

bool ScriptSetClippingRectangle(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnInts<4>(cx, argc, vp, "SetClippingRectangle", [](ScriptContext&, const Ints<4>& rect) {
    Video.SetClippingRectangle(rect[0], rect[1], rect[2], rect[3]);  // x, y, width, height
  });
}

bool ScriptApplyColorMask(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "ApplyColorMask", 1)) return false;
  RGBA color;
  if (!ValueToRGBA(cx, args[0], color)) return false;
  if (script.Pacing().frameOnTime) Video.ApplyColorMask(color);
  return Finish(args, script);
}

// A negative rate counts as 0: no pacing.
bool ScriptSetFrameRate(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ActOnInts<1>(cx, argc, vp, "SetFrameRate", [](ScriptContext& script, const Ints<1>& rate) {
    script.Pacing().frames.Start(rate[0]);
    script.Pacing().frameOnTime = true;
  });
}

bool ScriptGetFrameRate(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  args.rval().set(Int31Value(script.Pacing().frames.Rate()));
  return ContinueUnlessError(script);
}

bool ScriptGetScreenWidth(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerQuery(cx, argc, vp, GetScreenWidth);
}

bool ScriptGetScreenHeight(JSContext* cx, unsigned argc, JS::Value* vp) {
  return AnswerQuery(cx, argc, vp, GetScreenHeight);
}

// Clears whatever the frame pacing says.
bool ScriptClearScreen(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Forward(cx, argc, vp, ClearScreen);
}

bool ScriptFadeIn(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Fade(cx, argc, vp, "FadeIn", FadeIn);
}

bool ScriptFadeOut(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Fade(cx, argc, vp, "FadeOut", FadeOut);
}

}  // namespace talvon::library
