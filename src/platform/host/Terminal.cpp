/*
 * Escapes control bytes, then writes and flushes the result. PrintfForTerminal formats before it
 * escapes, so bytes brought in by the arguments are treated like those of the format itself.
 */
#include "platform/host/Terminal.h"

#include <cstdarg>

namespace talvon::host {
namespace {

constexpr unsigned char kEsc = 0x1b;

bool IsControl(unsigned char c) { return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7f; }

// A C1 control in UTF-8 is 0xc2 and a byte of 0x80-0x9f. Lone bytes in that
// range (Windows-1252 text) are no control to a UTF-8 terminal.
bool IsC1Control(std::string_view text, size_t at) {
  if (static_cast<unsigned char>(text[at]) != 0xc2 || at + 1 >= text.size()) return false;
  const unsigned char next = static_cast<unsigned char>(text[at + 1]);
  return next >= 0x80 && next <= 0x9f;
}

void AppendEscaped(std::string& out, unsigned char c) {
  if (c == kEsc) {
    out += "\\e";
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0xf];
}

}  // namespace

std::string EscapeForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsC1Control(text, i)) {
      AppendEscaped(out, c);
      // Advancing i here takes the second byte too; the loop would otherwise copy it raw, since
      // IsControl passes bytes above 0x7f.
      AppendEscaped(out, static_cast<unsigned char>(text[++i]));
    } else if (IsControl(c)) {
      AppendEscaped(out, c);
    } else {
      out += text[i];
    }
  }
  return out;
}

void PrintForTerminal(std::FILE* out, std::string_view text) {
  const std::string escaped = EscapeForTerminal(text);
  std::fwrite(escaped.data(), 1, escaped.size(), out);
  std::fflush(out);
}

void PrintfForTerminal(std::FILE* out, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // The measuring pass uses up args, so the writing pass needs a copy taken before it.
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  // The extra byte is for the terminator, which lands on the string's own. A failed measurement
  // leaves the text empty.
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  PrintForTerminal(out, text);
}

}  // namespace talvon::host
