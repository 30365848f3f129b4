/*
 * Turns .rfn bytes into one image per character and back. Reading from memory only wraps the bytes
 * in a reader; the other overload checks the header, then takes the glyphs in file order, each
 * starting where the last one ended. For writing, EncodeRfn builds the complete file in memory
 * before WriteRfnFile opens anything on disk.
 */
#include "resources/RfnFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/host/ByteReader.h"

namespace talvon {
namespace {

constexpr char kSignature[4] = {'.', 'r', 'f', 'n'};

bool ReadGlyph(host::ByteReader& in, int version, Image32& glyph) {
  uint16_t width, height;
  if (!in.ReadU16(width) || !in.ReadU16(height) || !in.Skip(kRfnCharacterHeaderSize - 4)) return false;
  const size_t count = size_t{width} * height;
  // A 10 by 12 glyph takes 120 bytes in version 1 and 480 in version 2.
  const uint8_t* bytes = in.Take(count * (version == 1 ? 1 : 4));
  if (!bytes) return false;
  std::vector<RGBA> pixels(count);
  if (version == 1) {
    for (size_t i = 0; i < count; ++i) pixels[i] = RGBA{255, 255, 255, bytes[i]};
  } else if (count) {
    // Skipped for a glyph without pixels, as an empty vector's data() may be null.
    std::memcpy(pixels.data(), bytes, count * sizeof(RGBA));
  }
  glyph.Assign(width, height, std::move(pixels));
  return true;
}

// Low byte first: 300 (0x012C) is stored as 2C 01.
void PutU16(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

bool ReadRfn(const uint8_t* data, size_t size, std::vector<Image32>& glyphs) {
  host::ByteReader in(data, size);
  return ReadRfn(in, glyphs);
}

bool ReadRfn(host::ByteReader& in, std::vector<Image32>& glyphs) {
  char signature[4];
  uint16_t version, count;
  if (!in.ReadBytes(signature, 4) || std::memcmp(signature, kSignature, 4) != 0) return false;
  if (!in.ReadU16(version) || (version != 1 && version != 2) || !in.ReadU16(count)) return false;
  if (count < kRfnCharacterCount || !in.Seek(kRfnHeaderSize)) return false;
  // Glyphs gather here, so a failure halfway leaves the caller's vector as it was.
  std::vector<Image32> read(count);
  for (Image32& glyph : read) {
    if (!ReadGlyph(in, version, glyph)) return false;
  }
  glyphs = std::move(read);
  return true;
}

std::vector<uint8_t> EncodeRfn(const std::vector<Image32>& glyphs, int version) {
  std::vector<uint8_t> out(kRfnHeaderSize, 0);
  std::memcpy(out.data(), kSignature, 4);
  PutU16(out, 4, version);
  PutU16(out, 6, static_cast<int>(glyphs.size()));
  for (const Image32& glyph : glyphs) {
    // An offset, not a pointer, because growing the vector may move its bytes.
    const size_t at = out.size();
    out.resize(at + kRfnCharacterHeaderSize, 0);
    PutU16(out, at, glyph.GetWidth());
    PutU16(out, at + 2, glyph.GetHeight());
    const RGBA* pixels = glyph.GetPixels();
    const size_t count = glyph.IsEmpty() ? 0 : size_t(glyph.GetWidth()) * glyph.GetHeight();
    for (size_t i = 0; i < count; ++i) {
      if (version == 1) {
        out.push_back(pixels[i].alpha);
      } else {
        out.insert(out.end(), {pixels[i].red, pixels[i].green, pixels[i].blue, pixels[i].alpha});
      }
    }
  }
  return out;
}

bool WriteRfnFile(const std::string& path, const std::vector<Image32>& glyphs, int version) {
  const std::vector<uint8_t> bytes = EncodeRfn(glyphs, version);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // Closing flushes buffered bytes, so its result counts too. It comes first in the test so that a
  // short write still closes the file, and release() keeps the deleter from closing it twice.
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace talvon
