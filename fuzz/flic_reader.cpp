// FLIC animations from arbitrary bytes: an animation that opens is decoded
// for up to three rounds of its frames (at most 20 frames), or until it can
// go no further. Pictures above 65536 pixels (320 x 200 is below) are only
// opened: decoding them frame after frame would spend the run filling and
// converting pixels, not on the decoder's paths.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "resources/FlicAnimation.h"

constexpr size_t kMaxDecodedPixels = 1u << 16;
constexpr int kMaxFrames = 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvon::FlicAnimation flic(std::vector<uint8_t>(data, data + size));
  if (!flic.IsOpen()) return 0;
  const size_t pixels = static_cast<size_t>(flic.GetWidth()) * flic.GetHeight();
  if (flic.GetPicture().size() != pixels || flic.GetDelay() > talvon::FlicAnimation::kMaxDelayMs) std::abort();
  if (pixels > kMaxDecodedPixels) return 0;
  std::vector<talvon::RGBA> frame(pixels);
  for (int k = 0; k < 3 * flic.GetFrameCount() + 3 && k < kMaxFrames && flic.ReadFrame(frame.data()); ++k) {
  }
  return 0;
}
