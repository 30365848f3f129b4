// FLIC animations (.flc, and the older .fli with its 6-bit palettes): the
// file's frames decoded one after another into an 8-bit picture with a
// 256-colour palette, and turned into RGBA pixels. After the last frame comes
// the ring frame, which leads back to the first picture; reading then goes on
// with frame 2, so an animation repeats for ever.
//
// The file is hostile input: every read is bounded by the file, the frame and
// the chunk, whatever their headers claim, and writes outside the picture or
// past the palette are dropped. Damaged chunk data stops that chunk where the
// damage begins, leaving the rest of the picture as it was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon {

namespace host {
class ByteReader;
class GameFiles;
}  // namespace host

class FlicAnimation {
 public:
  struct Color {
    uint8_t red, green, blue;
  };
  using Palette = std::array<Color, 256>;

  // The longest frame delay an animation may have; a longer one is a damaged
  // header, not a picture anyone waits for.
  static constexpr uint32_t kMaxDelayMs = 60000;
  // Files are read whole; a larger one is refused.
  static constexpr size_t kMaxFileBytes = 256u << 20;

  // Reads the file and its header; IsOpen tells whether it was accepted.
  FlicAnimation(const host::GameFiles& files, const std::string& path);
  // The same, from the bytes of a file.
  explicit FlicAnimation(std::vector<uint8_t> file);

  bool IsOpen() const { return open_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  uint32_t GetDelay() const { return delay_; }  // milliseconds between frames
  int GetFrameCount() const { return frame_count_; }

  // Decodes the next frame and writes it as width x height opaque pixels.
  // False, with the picture and pixels left as they were, when no further
  // frame can be read (not open, the file ends, a frame header that cannot
  // be right): the animation can go no further.
  bool ReadFrame(RGBA* pixels);

  // The picture as palette indices, row by row, and the palette.
  const std::vector<uint8_t>& GetPicture() const { return picture_; }
  const Palette& GetPalette() const { return palette_; }

 private:
  bool ReadHeader();
  bool DecodeNextFrame();
  void DecodeChunks(host::ByteReader& frame, int chunk_count);
  void DecodeChunk(int type, host::ByteReader& data);
  void Convert(RGBA* pixels) const;

  std::vector<uint8_t> file_;
  bool open_ = false;
  int width_ = 0;
  int height_ = 0;
  uint32_t delay_ = 0;
  int frame_count_ = 0;
  int frame_number_ = 0;  // 0 before the first frame
  size_t next_frame_ = 0;
  size_t loop_back_ = 0;  // frame 2, where reading goes on after the ring frame
  std::vector<uint8_t> picture_;
  Palette palette_{};
};

}  // namespace talvon
