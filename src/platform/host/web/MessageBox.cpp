// A message box of the web player: standard error goes to the console, and
// the page shows the text over its canvas. Nothing waits for it to be read.
#include "platform/host/MessageBox.h"

#include <emscripten.h>

#include <cstdio>

#include "platform/host/Terminal.h"

namespace talvon::host {
namespace {

// The texts are 8-bit text, a byte a character.
// clang-format off
EM_JS(void, talvon_show_message, (const char* caption, int caption_size, const char* text, int text_size), {
  const latin1 = (at, size) => String.fromCharCode.apply(null, HEAPU8.subarray(at, at + size));
  Module.talvon.showMessage(latin1(caption, caption_size), latin1(text, text_size));
});
// clang-format on

}  // namespace

void WriteMessage(const std::string& text, const std::string& caption) {
  PrintForTerminal(stderr, caption + ": " + text + "\n");
}

void ShowMessageBox(const std::string& text, const std::string& caption) {
  WriteMessage(text, caption);
  talvon_show_message(caption.data(), static_cast<int>(caption.size()), text.data(), static_cast<int>(text.size()));
}

}  // namespace talvon::host
