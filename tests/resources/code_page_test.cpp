// Windows-1252 both ways: every byte that names a character comes back from
// that character, and characters outside the code page have no byte.
#include "resources/CodePage.h"

#include <gtest/gtest.h>

namespace talvon {
namespace {

TEST(CodePageTest, BytesAndCodePointsRoundTrip) {
  for (int b = 0; b < 256; ++b) {
    const char32_t c = Cp1252ToUnicode(static_cast<uint8_t>(b));
    if (c == 0 && b != 0) {
      EXPECT_TRUE(b == 0x81 || b == 0x8d || b == 0x8f || b == 0x90 || b == 0x9d) << b;
      continue;
    }
    EXPECT_EQ(UnicodeToCp1252(c), b) << b;
  }
  const struct {
    char32_t code_point;
    int byte;
  } cases[] = {{0x20ac, 0x80}, {0x2026, 0x85}, {0x0152, 0x8c}, {0x2122, 0x99}, {0x0178, 0x9f}, {0xa0, 0xa0},
               {0xff, 0xff},   {0x80, -1},     {0x9f, -1},     {0x0100, -1},   {0x263a, -1},   {0x1f600, -1}};
  for (const auto& c : cases) EXPECT_EQ(UnicodeToCp1252(c.code_point), c.byte) << uint32_t(c.code_point);
}

}  // namespace
}  // namespace talvon
