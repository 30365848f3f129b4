// Text in the current font and framed windows in the current window style.
// The drawing functions draw only while the calling script's frame is on
// time (frame pacing); the engine owns the font and the style, and reports a
// file it cannot load into them with ExitMessage while the script runs on.

#include "engine/EngineInterface.h"
#include "resources/Font.h"
#include "resources/WindowStyle.h"
#include "script/Library.h"

namespace talvon::library {

void ScriptSetFont(Call& call) { call.Engine().SetFont(call.Text(0)); }

void ScriptSetTextColor(Call& call) {
  if (Font* font = call.Engine().GetFont()) font->SetColor(call.Color(0));
}

// DrawText and DrawTextBox draw from the characters where the script holds
// them (Font.h).
// (x, y, text)
void ScriptDrawText(Call& call) {
  const Font* font = call.Engine().GetFont();
  if (!font || !call.Pacing().frameOnTime) return;
  call.Chars().Read([&](auto text) { font->DrawText(call.Int(0), call.Int(1), text); });
}

// (x, y, width, height, offset, text)
void ScriptDrawTextBox(Call& call) {
  const Font* font = call.Engine().GetFont();
  if (!font || !call.Pacing().frameOnTime) return;
  call.Chars().Read(
      [&](auto text) { font->DrawTextBox(call.Int(0), call.Int(1), call.Int(2), call.Int(3), call.Int(4), text); });
}

void ScriptSetWindowStyle(Call& call) { call.Engine().SetWindowStyle(call.Text(0)); }

// (x, y, width, height) of the inside
void ScriptDrawWindow(Call& call) {
  const WindowStyle* style = call.Engine().GetWindowStyle();
  if (style && call.Pacing().frameOnTime) style->DrawWindow(call.Int(0), call.Int(1), call.Int(2), call.Int(3));
}

// A width past INT_MAX pixels is INT_MAX: the one integer result that is not
// taken to 31 bits, where it would turn negative.
void ScriptStringWidth(Call& call) {
  const Font* font = call.Engine().GetFont();
  call.ReturnWholeInt(font ? call.Chars().Read([&](auto text) { return font->StringWidth(text); }) : 0);
}

}  // namespace talvon::library
