// Text for the player's terminal that a game can't take over: its control
// bytes are shown, never obeyed, so no escape sequence of a game's reaches
// the terminal (to set its title or clipboard, or to redraw what it shows).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace talvon::host {

// The text with each control byte but line feed and tab (0x00-0x1f, 0x7f)
// and both bytes of the UTF-8 form of each C1 control (U+0080-U+009F)
// written out: ESC as "\e", every other one as "\xNN". Other bytes stay.
std::string EscapeForTerminal(std::string_view text);

// Writes the escaped text to `out` (standard error, as a rule) and flushes it.
void PrintForTerminal(std::FILE* out, std::string_view text);
// The same for the text printf makes of the format and its arguments.
void PrintfForTerminal(std::FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace talvon::host
