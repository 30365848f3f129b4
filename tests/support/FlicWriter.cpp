/*
 * Builds a FLIC file from the inside out: chunks are encoded into frames and frames into the file,
 * because each level's header states the size of what it encloses.
 */
#include "support/FlicWriter.h"

#include "support/LittleEndian.h"

namespace talvon::test {
namespace {

std::vector<uint8_t> EncodeFrame(const FlicFrame& frame) {
  std::vector<uint8_t> chunks;
  for (const FlicChunk& chunk : frame) {
    // The size counts the chunk's own 6-byte header, as the frame's size below counts its 16.
    PutLE(chunks, chunk.data.size() + 6, 4);
    PutLE(chunks, chunk.type, 2);
    chunks.insert(chunks.end(), chunk.data.begin(), chunk.data.end());
  }
  std::vector<uint8_t> out;
  PutLE(out, chunks.size() + 16, 4);
  PutLE(out, 0xF1FA, 2);
  PutLE(out, frame.size(), 2);
  PutZeros(out, 8);
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

// Appends one run of `line` from i: a repeat of up to 127, or a copy up to
// the next repeat.
size_t PutRun(std::vector<uint8_t>& out, const std::vector<uint8_t>& line, size_t i) {
  size_t same = 1;
  while (i + same < line.size() && same < 127 && line[i + same] == line[i]) ++same;
  if (same > 1) {
    out.insert(out.end(), {static_cast<uint8_t>(same), line[i]});
    return same;
  }
  size_t copy = 1;
  // Stops before two equal bytes so that they become a repeat: 5 5 5 7 8 8 gives 3 5, then -1 7,
  // then 2 8.
  while (i + copy < line.size() && copy < 128 && !(i + copy + 1 < line.size() && line[i + copy] == line[i + copy + 1]))
    ++copy;
  // Copies are stored as negative counts, and -128 is the lowest a signed byte holds.
  out.push_back(static_cast<uint8_t>(-static_cast<int>(copy)));
  out.insert(out.end(), line.begin() + i, line.begin() + i + copy);
  return copy;
}

}  // namespace

std::vector<uint8_t> EncodeFlic(const FlicFixture& flic) {
  std::vector<std::vector<uint8_t>> frames;
  for (const FlicFrame& frame : flic.frames) frames.push_back(EncodeFrame(frame));
  std::vector<uint8_t> out;
  size_t size = 128;
  for (const auto& frame : frames) size += frame.size();
  PutLE(out, size, 4);
  PutLE(out, flic.type, 2);
  // A count set by the test is written even if it disagrees with the frames.
  PutLE(out, flic.frame_count < 0 ? flic.frames.size() : flic.frame_count, 2);
  PutLE(out, flic.width, 2);
  PutLE(out, flic.height, 2);
  PutLE(out, flic.depth, 2);
  PutLE(out, 0, 2);
  PutLE(out, flic.speed, 4);
  PadTo(out, 0, 80);
  if (flic.type != kFliFile) {
    // Bytes 80 and 84 hold where the first and second frames start; with fewer than two frames the
    // second offset is 0.
    PutLE(out, 128, 4);
    PutLE(out, frames.size() > 1 ? 128 + frames[0].size() : 0, 4);
  }
  PadTo(out, 0, 128);
  for (const auto& frame : frames) out.insert(out.end(), frame.begin(), frame.end());
  return out;
}

std::vector<uint8_t> FlicPalette(const std::vector<FlicColor>& colours, uint8_t skip) {
  std::vector<uint8_t> out;
  PutLE(out, 1, 2);
  out.push_back(skip);
  out.push_back(static_cast<uint8_t>(colours.size()));  // 256 is stored as 0
  for (const FlicColor& c : colours) out.insert(out.end(), c.begin(), c.end());
  return out;
}

std::vector<uint8_t> FlicByteRun(const std::vector<uint8_t>& picture, int width, int height) {
  std::vector<uint8_t> out;
  for (int y = 0; y < height; ++y) {
    const std::vector<uint8_t> line(picture.begin() + y * width, picture.begin() + (y + 1) * width);
    out.push_back(0);  // packet count, unused
    // PutRun takes at least one byte and stays within this line, so the loop ends and no run
    // crosses into the next row.
    for (size_t x = 0; x < line.size();) x += PutRun(out, line, x);
  }
  return out;
}

}  // namespace talvon::test
