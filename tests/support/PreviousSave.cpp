/*
 * Escapes each key and value, joins them with '=' and cuts the result to the length of a line.
 */
#include "support/PreviousSave.h"

#include <cstring>

namespace talvon::test {

namespace {

void PutEscaped(const std::string& text, bool key, std::string& line) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool escaped =
        c == '\n' || c == '\r' || c == '\0' || (key && (c == '=' || (i == 0 && std::strchr("[ \t\n\v\f\r", c))));
    if (escaped) line += '\0';
    line += c == '\n' ? 'n' : c == '\r' ? 'r' : c == '\0' ? '0' : c;
  }
}

}  // namespace

std::string PreviousReleaseSave(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string file;
  for (const auto& [key, value] : entries) {
    std::string line;
    PutEscaped(key, true, line);
    line += '=';
    PutEscaped(value, false, line);
    // The cut comes after escaping, so it counts the added zero bytes and can split an escaped
    // pair; the line feed is not counted.
    file += line.substr(0, 511) + "\n";
  }
  return file + "\n";
}

}  // namespace talvon::test
