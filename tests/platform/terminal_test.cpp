#include "platform/host/Terminal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace talvon {
namespace {

using namespace std::string_literals;

TEST(Terminal, ControlBytesAreShownNotObeyed) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"plain text, tabs\tand\nline feeds stay", "plain text, tabs\tand\nline feeds stay"},
      {"\x1b]52;c;aGk=\x07", "\\e]52;c;aGk=\\x07"},  // the clipboard
      {"\x1b]0;title\x1b\\", "\\e]0;title\\e\\"},    // the title, ended by ST
      {"\x1b[2J\x1b[H", "\\e[2J\\e[H"},              // clear and home
      {"over\rwritten\b", "over\\x0dwritten\\x08"},
      {"\0\x01\x1f\x7f"s, "\\x00\\x01\\x1f\\x7f"},
      {"\xc2\x9b"
       "31m \xc2\x9d"
       "0;t",
       "\\xc2\\x9b31m \\xc2\\x9d0;t"},  // C1 CSI and OSC in UTF-8
      {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
      {"caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac", "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac"},  // UTF-8 text stays
      {"\x9b\x85 caf\xe9 \xc2", "\x9b\x85 caf\xe9 \xc2"},  // Windows-1252 text, and a lead byte at the end
      {"\xc2\xc2\x9b", "\xc2\\xc2\\x9b"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::EscapeForTerminal(c.text), c.shown) << c.text;
}

std::string ReadBack(std::FILE* out) {
  std::rewind(out);
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  std::fclose(out);
  return text;
}

TEST(Terminal, PrintWritesTheEscapedText) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  host::PrintForTerminal(out, "a\x1b]0;t\x07\n"s + '\0' + "b");
  EXPECT_EQ(ReadBack(out), "a\\e]0;t\\x07\n\\x00b");
}

// The arguments are escaped as they are formatted, however long they are.
TEST(Terminal, PrintfEscapesWhatItFormats) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  const std::string long_name(100000, 'n');
  host::PrintfForTerminal(out, "No game '%s' (%d) %s\n", "\x1b]0;t\x07", 7, long_name.c_str());
  EXPECT_EQ(ReadBack(out), "No game '\\e]0;t\\x07' (7) " + long_name + "\n");
}

}  // namespace
}  // namespace talvon
