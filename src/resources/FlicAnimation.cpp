#include "resources/FlicAnimation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/host/ByteReader.h"
#include "platform/host/GameFiles.h"
#include "resources/Image32.h"

namespace talvon {
namespace {

constexpr size_t kFileHeaderSize = 128;
constexpr size_t kFrameHeaderSize = 16;
constexpr size_t kChunkHeaderSize = 6;
constexpr size_t kFirstFrameOffsetField = 80;

// The older format: its speed is in 1/70 s and it has no frame offsets (its
// frames simply follow the header).
constexpr uint16_t kFliType = 0xAF11;
constexpr uint32_t kFliTicksPerSecond = 70;

enum ChunkType {
  kPalette8 = 4,
  kWordDelta = 7,
  kPalette6 = 11,
  kByteDelta = 12,
  kBlack = 13,
  kByteRun = 15,
  kCopy = 16,
};

// The picture as the chunks draw on it; every write is clipped to it.
class Canvas {
 public:
  Canvas(std::vector<uint8_t>& pixels, int width, int height) : pixels_(pixels), width_(width), height_(height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }

  void Copy(int x, int y, const uint8_t* bytes, int count) {
    int first = 0, length = 0;
    if (Span(x, y, count, first, length)) std::memcpy(At(first, y), bytes + (first - x), length);
  }
  void Fill(int x, int y, uint8_t value, int count) {
    int first = 0, length = 0;
    if (Span(x, y, count, first, length)) std::memset(At(first, y), value, length);
  }
  void FillPairs(int x, int y, uint8_t left, uint8_t right, int pairs) {
    for (int i = 0; i < pairs; ++i, x += 2) {
      Fill(x, y, left, 1);
      Fill(x + 1, y, right, 1);
    }
  }
  void Clear() { std::fill(pixels_.begin(), pixels_.end(), 0); }
  // Rows from the top, as far as the bytes go.
  void CopyRows(const uint8_t* bytes, size_t count) {
    std::memcpy(pixels_.data(), bytes, std::min(count, pixels_.size()));
  }

 private:
  // The part of [x, x + count) of line y inside the picture.
  bool Span(int x, int y, int count, int& first, int& length) const {
    if (y < 0 || y >= height_ || x >= width_) return false;
    first = std::max(x, 0);
    length = std::min(x + count, width_) - first;
    return length > 0;
  }
  uint8_t* At(int x, int y) { return pixels_.data() + static_cast<size_t>(y) * width_ + x; }

  std::vector<uint8_t>& pixels_;
  int width_;
  int height_;
};

bool ReadS8(host::ByteReader& in, int& out) {
  uint8_t byte;
  if (!in.ReadU8(byte)) return false;
  out = static_cast<int8_t>(byte);
  return true;
}

// Packets of colours: a count of entries to skip, then colours to store.
// Six-bit components are scaled by 4 (kept in 8 bits) through `shift`.
void DecodePalette(host::ByteReader& in, FlicAnimation::Palette& palette, int shift) {
  uint16_t packets;
  if (!in.ReadU16(packets)) return;
  int index = 0;
  for (int p = 0; p < packets; ++p) {
    uint8_t skip, count;
    if (!in.ReadU8(skip) || !in.ReadU8(count)) return;
    index += skip;
    const int colours = count ? count : 256;
    for (int c = 0; c < colours; ++c, ++index) {
      const uint8_t* rgb = in.Take(3);
      if (!rgb) return;
      if (index < 256) {
        palette[index] = {static_cast<uint8_t>(rgb[0] << shift), static_cast<uint8_t>(rgb[1] << shift),
                          static_cast<uint8_t>(rgb[2] << shift)};
      }
    }
  }
}

// The packets of one line of a word-oriented delta: runs of pixel pairs.
bool DecodeWordPackets(host::ByteReader& in, Canvas& canvas, int y, int packets) {
  int x = 0;
  for (int p = 0; p < packets; ++p) {
    uint8_t skip;
    int count;
    if (!in.ReadU8(skip) || !ReadS8(in, count)) return false;
    x += skip;
    // The pairs to copy, or the one pair to repeat.
    const uint8_t* bytes = in.Take(count > 0 ? 2 * count : count < 0 ? 2 : 0);
    if (!bytes) return false;
    if (count > 0) canvas.Copy(x, y, bytes, 2 * count);
    if (count < 0) canvas.FillPairs(x, y, bytes[0], bytes[1], -count);
    x += 2 * std::abs(count);
  }
  return true;
}

// Lines that carry data, each led by words that skip lines or set the last
// pixel of the line, up to the word that is its packet count.
void DecodeWordDelta(host::ByteReader& in, Canvas& canvas) {
  uint16_t lines;
  if (!in.ReadU16(lines)) return;
  int y = 0;
  for (int line = 0; line < lines && y < canvas.Height(); ++line, ++y) {
    uint16_t word;
    if (!in.ReadU16(word)) return;
    while (word & 0x8000) {
      if (word & 0x4000) {
        y += std::abs(static_cast<int16_t>(word));
      } else {
        canvas.Fill(canvas.Width() - 1, y, static_cast<uint8_t>(word), 1);
      }
      // Below the picture nothing more can be drawn (and y stays far from overflowing).
      if (y >= canvas.Height() || !in.ReadU16(word)) return;
    }
    if (!DecodeWordPackets(in, canvas, y, word)) return;
  }
}

// Puts `width` bytes on line y from x on: one byte repeated, or that many copied.
bool PutRun(host::ByteReader& in, Canvas& canvas, int x, int y, int width, bool repeat) {
  const uint8_t* bytes = in.Take(repeat ? 1 : width);
  if (!bytes) return false;
  if (repeat) {
    canvas.Fill(x, y, bytes[0], width);
  } else {
    canvas.Copy(x, y, bytes, width);
  }
  return true;
}

// Lines from a first one, each a count of packets that skip pixels and put a
// run: a positive size copies, a negative one repeats.
void DecodeByteDelta(host::ByteReader& in, Canvas& canvas) {
  uint16_t first, lines;
  if (!in.ReadU16(first) || !in.ReadU16(lines)) return;
  for (int y = first; y < first + lines && y < canvas.Height(); ++y) {
    uint8_t packets;
    if (!in.ReadU8(packets)) return;
    int x = 0;
    for (int p = 0; p < packets; ++p) {
      uint8_t skip;
      int size;
      if (!in.ReadU8(skip) || !ReadS8(in, size)) return;
      x += skip;
      if (!PutRun(in, canvas, x, y, std::abs(size), size < 0)) return;
      x += std::abs(size);
    }
  }
}

// Every line as runs up to its width: a negative size copies, a positive one
// repeats (the other way round from a delta).
void DecodeByteRun(host::ByteReader& in, Canvas& canvas) {
  for (int y = 0; y < canvas.Height(); ++y) {
    if (!in.Skip(1)) return;  // the packet count: the runs themselves fill the line
    for (int x = 0; x < canvas.Width();) {
      int size;
      if (!ReadS8(in, size) || !PutRun(in, canvas, x, y, std::abs(size), size > 0)) return;
      x += std::abs(size);
    }
  }
}

}  // namespace

FlicAnimation::FlicAnimation(const host::GameFiles& files, const std::string& path) {
  if (files.ReadWholeFile(path, file_, kMaxFileBytes)) open_ = ReadHeader();
}

FlicAnimation::FlicAnimation(std::vector<uint8_t> file) : file_(std::move(file)) {
  if (file_.size() <= kMaxFileBytes) open_ = ReadHeader();
}

bool FlicAnimation::ReadHeader() {
  host::ByteReader in(file_);
  uint16_t type, frames, width, height, depth;
  uint32_t speed, first, second;
  if (file_.size() < kFileHeaderSize || !in.Skip(4) || !in.ReadU16(type) || !in.ReadU16(frames) || !in.ReadU16(width) ||
      !in.ReadU16(height) || !in.ReadU16(depth) || !in.Skip(2) || !in.ReadU32(speed) ||
      !in.Seek(kFirstFrameOffsetField) || !in.ReadU32(first) || !in.ReadU32(second)) {
    return false;
  }
  const bool fli = type == kFliType;
  const uint32_t delay = fli ? (speed & 0xFFFF) * 1000 / kFliTicksPerSecond : speed;
  if (depth != 8 || frames == 0 || width == 0 || height == 0 || delay > kMaxDelayMs ||
      static_cast<long long>(width) * height > kMaxImagePixels) {
    return false;
  }
  // Frame 1 must at least have a whole header: a file without one has no picture.
  const size_t first_frame = fli || first == 0 ? kFileHeaderSize : first;
  uint32_t first_size;
  if (first_frame < kFileHeaderSize || !in.Seek(first_frame) || !in.ReadU32(first_size) ||
      first_size < kFrameHeaderSize || in.Remaining() < kFrameHeaderSize - 4) {
    return false;
  }
  width_ = width;
  height_ = height;
  delay_ = delay;
  frame_count_ = frames;
  next_frame_ = first_frame;
  loop_back_ = fli || second == 0 ? first_frame + first_size : second;
  picture_.assign(static_cast<size_t>(width_) * height_, 0);
  return true;
}

bool FlicAnimation::ReadFrame(RGBA* pixels) {
  if (!open_ || !DecodeNextFrame()) return false;
  Convert(pixels);
  return true;
}

bool FlicAnimation::DecodeNextFrame() {
  host::ByteReader in(file_);
  uint32_t size;
  uint16_t chunks;
  if (!in.Seek(next_frame_) || !in.ReadU32(size) || !in.Skip(2) || !in.ReadU16(chunks) || !in.Skip(8) ||
      size < kFrameHeaderSize) {
    return false;
  }
  if (++frame_number_ > frame_count_) {
    frame_number_ = 1;
    next_frame_ = loop_back_;
  } else {
    next_frame_ += size;
  }
  // A frame that runs past the end of the file is decoded as far as it goes.
  const size_t length = std::min<size_t>(size - kFrameHeaderSize, in.Remaining());
  host::ByteReader frame(in.Take(length), length);
  DecodeChunks(frame, chunks);
  return true;
}

void FlicAnimation::DecodeChunks(host::ByteReader& frame, int chunk_count) {
  for (int i = 0; i < chunk_count; ++i) {
    const size_t start = frame.Position();
    uint32_t size;
    uint16_t type;
    if (!frame.ReadU32(size) || !frame.ReadU16(type) || size < kChunkHeaderSize) return;
    const size_t length = std::min<size_t>(size - kChunkHeaderSize, frame.Remaining());
    host::ByteReader data(frame.Take(length), length);
    DecodeChunk(type, data);
    if (!frame.Seek(start + size)) return;
  }
}

void FlicAnimation::DecodeChunk(int type, host::ByteReader& data) {
  Canvas canvas(picture_, width_, height_);
  switch (type) {
    case kPalette8:
      DecodePalette(data, palette_, 0);
      break;
    case kPalette6:
      DecodePalette(data, palette_, 2);
      break;
    case kWordDelta:
      DecodeWordDelta(data, canvas);
      break;
    case kByteDelta:
      DecodeByteDelta(data, canvas);
      break;
    case kBlack:
      canvas.Clear();
      break;
    case kByteRun:
      DecodeByteRun(data, canvas);
      break;
    case kCopy: {
      const size_t size = data.Remaining();
      canvas.CopyRows(data.Take(size), size);
      break;
    }
    default:
      break;  // stamps and other chunks show nothing here
  }
}

void FlicAnimation::Convert(RGBA* pixels) const {
  std::array<RGBA, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = {palette_[i].red, palette_[i].green, palette_[i].blue, 255};
  for (size_t i = 0; i < picture_.size(); ++i) pixels[i] = colours[picture_[i]];
}

}  // namespace talvon
