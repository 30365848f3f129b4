// Text in the current font and framed windows in the current window style.
// The drawing functions draw only while the calling script's frame is on
// time (frame pacing); the engine owns the font and the style, and reports a
// file it cannot load into them with ExitMessage while the script runs on.

#include "engine/EngineInterface.h"
#include "resources/Font.h"
#include "resources/WindowStyle.h"
#include "script/Library.h"

namespace talvon::library {

namespace {

// DrawText and DrawTextBox: kCount ints, then the text, drawn by
// draw(font, ints, text) in the current font while the frame is on time,
// from the characters where the script holds them (Font.h).
template <unsigned kCount, typename Draw>
bool DrawInFont(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, Draw draw) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, name, kCount + 1)) return false;
  Ints<kCount> ints;
  if (!IntArguments(cx, args, ints, kCount)) return false;
  JS::RootedString text(cx, ValueToString(cx, args[kCount]));
  if (!text) return false;
  const Font* font = CurrentEngine->GetFont();
  if (font && script.Pacing().frameOnTime &&
      !ReadStringChars(cx, text, [&](auto chars) { draw(*font, ints, chars); })) {
    return false;
  }
  return Finish(args, script);
}

}  // namespace

bool ScriptSetFont(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ForwardText(cx, argc, vp, "SetFont", &EngineInterface::SetFont);
}

bool ScriptSetTextColor(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "SetTextColor", 1)) return false;
  RGBA color;
  if (!ValueToRGBA(cx, args[0], color)) return false;
  if (Font* font = CurrentEngine->GetFont()) font->SetColor(color);
  return Finish(args, script);
}

bool ScriptDrawText(JSContext* cx, unsigned argc, JS::Value* vp) {
  // place: x, y
  return DrawInFont<2>(cx, argc, vp, "DrawText", [](const Font& font, const Ints<2>& place, auto text) {
    font.DrawText(place[0], place[1], text);
  });
}

bool ScriptDrawTextBox(JSContext* cx, unsigned argc, JS::Value* vp) {
  // box: x, y, width, height, offset
  return DrawInFont<5>(cx, argc, vp, "DrawTextBox", [](const Font& font, const Ints<5>& box, auto text) {
    font.DrawTextBox(box[0], box[1], box[2], box[3], box[4], text);
  });
}

bool ScriptSetWindowStyle(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ForwardText(cx, argc, vp, "SetWindowStyle", &EngineInterface::SetWindowStyle);
}

bool ScriptDrawWindow(JSContext* cx, unsigned argc, JS::Value* vp) {
  // inside: x, y, width, height
  return ActOnInts<4>(cx, argc, vp, "DrawWindow", [](ScriptContext& script, const Ints<4>& inside) {
    const WindowStyle* style = CurrentEngine->GetWindowStyle();
    if (style && script.Pacing().frameOnTime) style->DrawWindow(inside[0], inside[1], inside[2], inside[3]);
  });
}

// A width past INT_MAX pixels is INT_MAX: the one integer result that is not
// taken to 31 bits (Int31Value), where it would turn negative.
bool ScriptStringWidth(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "StringWidth", 1)) return false;
  JS::RootedString text(cx, ValueToString(cx, args[0]));
  if (!text) return false;
  const Font* font = CurrentEngine->GetFont();
  int width = 0;
  if (font && !ReadStringChars(cx, text, [&](auto chars) { width = font->StringWidth(chars); })) return false;
  args.rval().setInt32(width);
  return ContinueUnlessError(script);
}

}  // namespace talvon::library
