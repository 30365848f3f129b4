// FLIC animations from arbitrary bytes: an animation that opens is decoded
// for up to three rounds of its frames (at most 20 frames), or until it can
// go no further. Pictures above 65536 pixels (320 x 200 is below) are only
// opened: decoding them frame after frame would spend the run filling and
// converting pixels, not on the decoder's paths.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "resources/FlicAnimation.h"

constexpr size_t kMaxDecodedPixels = 1u << 16;
constexpr int kMaxFrames = 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using talvon::fuzz::Require;
  talvon::FlicAnimation flic(std::vector<uint8_t>(data, data + size));
  if (!flic.IsOpen()) return 0;
  const size_t pixels = static_cast<size_t>(flic.GetWidth()) * flic.GetHeight();
  Require(flic.GetPicture().size() == pixels && flic.GetDelay() <= talvon::FlicAnimation::kMaxDelayMs);
  if (pixels > kMaxDecodedPixels) return 0;
  const talvon::RGBA unset{1, 2, 3, 4};
  std::vector<talvon::RGBA> frame(pixels, unset);
  for (int k = 0; k < 3 * flic.GetFrameCount() + 3 && k < kMaxFrames; ++k) {
    const std::vector<uint8_t> picture = flic.GetPicture();
    const std::vector<talvon::RGBA> before = frame;
    if (!flic.ReadFrame(frame.data())) {
      // The end: the picture and the pixels are left as they were.
      Require(flic.GetPicture() == picture && frame == before);
      break;
    }
    // Every pixel written, opaque, in a picture of the same size.
    Require(flic.GetPicture().size() == pixels &&
            std::all_of(frame.begin(), frame.end(), [](talvon::RGBA p) { return p.alpha == 255; }));
  }
  return 0;
}
