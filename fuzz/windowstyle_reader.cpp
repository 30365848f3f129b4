// Window style files, versions 1 and 2.
#include <cstddef>
#include <cstdint>

#include "resources/WindowStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvon::ByteReader reader(data, size);
  talvon::WindowStyle style;
  if (style.Read(reader)) {
    for (int i = 0; i < talvon::WindowStyle::kPartCount; ++i) {
      const talvon::Image32& part = style.GetPart(static_cast<talvon::WindowStyle::Part>(i));
      if (!part.IsEmpty()) {
        volatile uint8_t alpha = part.GetPixel(part.GetWidth() - 1, part.GetHeight() - 1).alpha;
        (void)alpha;
      }
    }
  }
  return 0;
}
