// Little-endian appenders shared by the resource file writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon::test {

inline void PutLE(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void PutZeros(std::vector<uint8_t>& out, size_t count) { out.insert(out.end(), count, 0); }

// A 16-bit length and the bytes, no terminating zero.
inline void PutString16(std::vector<uint8_t>& out, const std::string& text) {
  PutLE(out, text.size(), 2);
  out.insert(out.end(), text.begin(), text.end());
}

inline void PutPixels(std::vector<uint8_t>& out, const std::vector<RGBA>& pixels) {
  for (const RGBA& p : pixels) out.insert(out.end(), {p.red, p.green, p.blue, p.alpha});
}

// Pads `out`, which began at `start`, with zeros to `size` bytes.
inline void PadTo(std::vector<uint8_t>& out, size_t start, size_t size) {
  if (out.size() < start + size) PutZeros(out, start + size - out.size());
}

}  // namespace talvon::test
