// The .rfn font file: a 256-byte header (".rfn", version, character count)
// and, per character, a 32-byte header (width, height) and its pixels.
// Version 1 stores one alpha byte per pixel of white, version 2 RGBA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/ByteReader.h"
#include "resources/Image32.h"

namespace talvon {

constexpr int kRfnCharacterCount = 256;
constexpr size_t kRfnHeaderSize = 256;
constexpr size_t kRfnCharacterHeaderSize = 32;

// Reads a whole font held in memory; fails (leaving glyphs untouched) on a
// wrong signature or version, fewer than 256 characters or a truncated file.
// A font of more characters holds them by code point.
bool ReadRfn(const uint8_t* data, size_t size, std::vector<Image32>& glyphs);
// The same from a reader at the start of the font.
bool ReadRfn(host::ByteReader& in, std::vector<Image32>& glyphs);

// Writes any number of glyphs. Version 1 keeps only each pixel's alpha.
std::vector<uint8_t> EncodeRfn(const std::vector<Image32>& glyphs, int version);
bool WriteRfnFile(const std::string& path, const std::vector<Image32>& glyphs, int version);

}  // namespace talvon
