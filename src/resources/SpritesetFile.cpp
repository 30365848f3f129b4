#include "resources/SpritesetFile.h"

#include <cstring>

#include "platform/host/GameFiles.h"

namespace talvon {

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kDirectionHeaderSize = 64;
constexpr size_t kFrameHeaderSize = 32;
constexpr int kVersion1Directions = 8;
constexpr int kVersion1Frames = 8;
constexpr int kVersion1Delay = 8;
// The largest real file: frames of 64 megapixels in all (the image limit),
// and headers for 65,535 frames (the most one direction can count), each in
// a direction of its own at worst.
constexpr size_t kMaxFileBytes =
    kHeaderSize + 4 * size_t{kMaxImagePixels} + 65535 * (kDirectionHeaderSize + kFrameHeaderSize);

uint16_t ReadField(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

}  // namespace

bool SpritesetFile::Read(const host::GameFiles& files, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!files.ReadWholeFile(path, bytes, kMaxFileBytes)) return false;
  host::ByteReader reader(bytes);
  return Read(reader);
}

bool SpritesetFile::Read(host::ByteReader& reader) {
  const uint8_t* header = reader.Take(kHeaderSize);
  if (!header || std::memcmp(header, ".rss", 4) != 0) return false;
  const uint16_t version = ReadField(header + 4);
  if (version != 1 && version != 2) return false;

  SpritesetFile parsed;
  parsed.frame_width_ = ReadField(header + 8);
  parsed.frame_height_ = ReadField(header + 10);
  parsed.base_x1_ = ReadField(header + 14);
  parsed.base_y1_ = ReadField(header + 16);
  parsed.base_x2_ = ReadField(header + 18);
  parsed.base_y2_ = ReadField(header + 20);
  const bool complete =
      version == 1 ? parsed.ReadVersion1(reader) : parsed.ReadVersion2(reader, ReadField(header + 12));
  if (!complete) return false;
  *this = std::move(parsed);
  return true;
}

bool SpritesetFile::ReadVersion1(host::ByteReader& reader) {
  directions_.assign(kVersion1Directions, std::vector<SpriteFrame>(kVersion1Frames));
  for (std::vector<SpriteFrame>& frames : directions_) {
    for (SpriteFrame& frame : frames) {
      if (!ReadFrame(reader, kVersion1Delay, frame)) return false;
    }
  }
  return true;
}

// A frame header's size counts only while the spriteset has none yet: the
// first frame met then sets both, and every frame is read at that size.
bool SpritesetFile::ReadVersion2(host::ByteReader& reader, int direction_count) {
  if (uint64_t(direction_count) * kDirectionHeaderSize > reader.Remaining()) return false;
  directions_.resize(direction_count);
  for (std::vector<SpriteFrame>& frames : directions_) {
    const uint8_t* direction_header = reader.Take(kDirectionHeaderSize);
    if (!direction_header) return false;
    const uint16_t frame_count = ReadField(direction_header);
    if (uint64_t(frame_count) * kFrameHeaderSize > reader.Remaining()) return false;
    frames.resize(frame_count);
    for (SpriteFrame& frame : frames) {
      const uint8_t* frame_header = reader.Take(kFrameHeaderSize);
      if (!frame_header) return false;
      if (frame_width_ == 0 || frame_height_ == 0) {
        frame_width_ = ReadField(frame_header);
        frame_height_ = ReadField(frame_header + 2);
      }
      if (!ReadFrame(reader, ReadField(frame_header + 4), frame)) return false;
    }
  }
  return true;
}

// The pixels are checked to be there before the frame is sized for them.
bool SpritesetFile::ReadFrame(host::ByteReader& reader, int delay, SpriteFrame& frame) const {
  const size_t bytes = size_t(frame_width_) * frame_height_ * sizeof(RGBA);
  if (bytes > reader.Remaining()) return false;
  frame.Resize(frame_width_, frame_height_);
  reader.ReadBytes(frame.GetPixels(), bytes);
  frame.SetDelay(delay);
  return true;
}

}  // namespace talvon
