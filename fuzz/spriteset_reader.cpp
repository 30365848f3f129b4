// Spriteset files, versions 1 and 2. A spriteset that reads is also loaded,
// with stand-in driver images, and asked for frames of every direction and
// beyond.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "resources/Spriteset.h"

namespace {

void Exercise(const talvon::Spriteset& spriteset) {
  for (int d = -1; d <= spriteset.GetDirectionCount(); ++d) {
    for (int frame : {INT_MIN, -1, 0, 7, INT_MAX}) {
      volatile bool drawn = spriteset.GetFrameImage(d, frame) != nullptr;
      volatile int delay = spriteset.GetFrameDelay(d, frame);
      (void)drawn;
      (void)delay;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvon::ByteReader reader(data, size);
  talvon::SpritesetFile file;
  if (!file.Read(reader)) return 0;
  talvon::fuzz::UseFakeImages();
  const std::string path = talvon::fuzz::WriteInput(".rss", data, size);
  talvon::Spriteset spriteset;
  if (!path.empty() && spriteset.Load(path)) Exercise(spriteset);
  std::remove(path.c_str());
  return 0;
}
