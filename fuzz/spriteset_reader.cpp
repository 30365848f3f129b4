// Spriteset files, versions 1 and 2.
#include <cstddef>
#include <cstdint>

#include "resources/SpritesetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvon::ByteReader reader(data, size);
  talvon::SpritesetFile spriteset;
  if (spriteset.Read(reader)) {
    for (int d = 0; d < spriteset.GetDirectionCount(); ++d) {
      for (int f = 0; f < spriteset.GetFrameCount(d); ++f) {
        const talvon::SpriteFrame& frame = *spriteset.GetFrame(d, f);
        if (!frame.IsEmpty()) {
          volatile uint8_t alpha = frame.GetPixel(frame.GetWidth() - 1, frame.GetHeight() - 1).alpha;
          (void)alpha;
        }
      }
    }
  }
  return 0;
}
