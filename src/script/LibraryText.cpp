// Text in the current font and framed windows in the current window style.
// The drawing functions draw only while the calling script's frame is on
// time (frame pacing); the engine owns the font and the style, and reports a
// file it cannot load into them with ExitMessage while the script runs on.
#include <string>

#include "engine/EngineInterface.h"
#include "resources/Font.h"
#include "resources/WindowStyle.h"
#include "script/Library.h"

namespace talvon::library {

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
  args.rval().setUndefined();
  return ContinueUnlessError(script);
}

bool ScriptDrawText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "DrawText", 3)) return false;
  int32_t place[2];  // x, y
  std::string text;
  if (!IntArguments(cx, args, place, 2) || !ValueToText(cx, args[2], text)) return false;
  const Font* font = CurrentEngine->GetFont();
  if (font && script.Pacing().frameOnTime) font->DrawText(place[0], place[1], text);
  args.rval().setUndefined();
  return ContinueUnlessError(script);
}

bool ScriptDrawTextBox(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "DrawTextBox", 6)) return false;
  int32_t box[5];  // x, y, width, height, offset
  std::string text;
  if (!IntArguments(cx, args, box, 5) || !ValueToText(cx, args[5], text)) return false;
  const Font* font = CurrentEngine->GetFont();
  if (font && script.Pacing().frameOnTime) font->DrawTextBox(box[0], box[1], box[2], box[3], box[4], text);
  args.rval().setUndefined();
  return ContinueUnlessError(script);
}

bool ScriptSetWindowStyle(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ForwardText(cx, argc, vp, "SetWindowStyle", &EngineInterface::SetWindowStyle);
}

bool ScriptDrawWindow(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "DrawWindow", 4)) return false;
  int32_t inside[4];  // x, y, width, height
  if (!IntArguments(cx, args, inside, 4)) return false;
  const WindowStyle* style = CurrentEngine->GetWindowStyle();
  if (style && script.Pacing().frameOnTime) style->DrawWindow(inside[0], inside[1], inside[2], inside[3]);
  args.rval().setUndefined();
  return ContinueUnlessError(script);
}

bool ScriptStringWidth(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (!CheckArgumentCount(cx, args, "StringWidth", 1)) return false;
  std::string text;
  if (!ValueToText(cx, args[0], text)) return false;
  const Font* font = CurrentEngine->GetFont();
  args.rval().set(Int31Value(font ? font->StringWidth(text) : 0));
  return ContinueUnlessError(script);
}

}  // namespace talvon::library
