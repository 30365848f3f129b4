// Spriteset files, versions 1 and 2. A spriteset that reads is also loaded,
// with stand-in driver images, and asked for frames of every direction and
// beyond.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzSupport.h"
#include "platform/host/GameFiles.h"
#include "resources/Spriteset.h"

namespace {

using talvon::fuzz::Require;

// A file that fails to read leaves the spriteset file as it was: empty here.
bool IsEmpty(const talvon::SpritesetFile& file) {
  return file.GetDirectionCount() == 0 && file.GetFrameWidth() == 0 && file.GetFrameHeight() == 0 &&
         file.GetBaseX1() == 0 && file.GetBaseY1() == 0 && file.GetBaseX2() == 0 && file.GetBaseY2() == 0;
}

// A frame of a direction with frames is its image, the index taken modulo
// the frame count; anything else has no image, no frame and no delay.
void Exercise(const talvon::Spriteset& spriteset) {
  for (int d = -1; d <= spriteset.GetDirectionCount(); ++d) {
    const int count = spriteset.GetFrameCount(d);
    for (int frame : {INT_MIN, -1, 0, 7, INT_MAX}) {
      const talvon::ImageHandle image = spriteset.GetFrameImage(d, frame);
      if (count == 0) {
        Require(!image);
      } else {
        Require(image != nullptr);
        const auto& fake = *reinterpret_cast<const talvon::fuzz::FakeImage*>(image);
        const talvon::SpriteFrame& shown = *spriteset.GetFrame(d, (frame % count + count) % count);
        Require(fake.width == shown.GetWidth() && fake.height == shown.GetHeight());
      }
      const bool inside = frame >= 0 && frame < count;
      Require(inside == (spriteset.GetFrame(d, frame) != nullptr));
      if (!inside) Require(spriteset.GetFrameDelay(d, frame) == 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvon::host::ByteReader reader(data, size);
  talvon::SpritesetFile file;
  if (!file.Read(reader)) {
    Require(IsEmpty(file));
    return 0;
  }
  const talvon::VideoDriver video = talvon::fuzz::FakeImages();
  const std::string path = talvon::fuzz::WriteInput(".rss", data, size);
  if (path.empty()) return 0;
  // With images that are always made, what reads loads.
  talvon::Spriteset spriteset(video);
  Require(spriteset.Load(talvon::host::GameFiles(), path));
  std::remove(path.c_str());
  Require(spriteset.GetDirectionCount() == file.GetDirectionCount());
  Exercise(spriteset);
  return 0;
}
