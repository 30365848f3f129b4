/*
 * Reads little-endian numbers, raw bytes and length-prefixed strings from a block of memory,
 * checking each request against what is left. The Read methods go through Take for the check and
 * the advance, while Seek and Skip do their own. A failed request leaves the position where it was
 * and is noted if it is the first.
 */
#include "platform/host/ByteReader.h"

#include <cstring>

namespace talvon::host {

// Later shortfalls don't overwrite the first. The result is false in both cases, so callers can
// return it directly.
bool ByteReader::NoteShortRead(size_t at, size_t wanted) {
  if (short_at_ == kNoShortRead) {
    short_at_ = at;
    short_wanted_ = wanted;
  }
  return false;
}

bool ByteReader::Seek(size_t position) {
  // Seeking to 12 in 10 bytes notes 2 wanted at 10; seeking to exactly 10 is allowed.
  if (position > size_) return NoteShortRead(size_, position - size_);
  pos_ = position;
  return true;
}

bool ByteReader::Skip(size_t count) {
  if (count > Remaining()) return NoteShortRead(pos_, count);
  pos_ += count;
  return true;
}

const uint8_t* ByteReader::Take(size_t count) {
  if (count > Remaining()) {
    NoteShortRead(pos_, count);
    return nullptr;
  }
  const uint8_t* start = data_ + pos_;
  pos_ += count;
  return start;
}

bool ByteReader::ReadBytes(void* out, size_t count) {
  const uint8_t* bytes = Take(count);
  if (!bytes) return false;
  if (count) std::memcpy(out, bytes, count);
  return true;
}

bool ByteReader::ReadU8(uint8_t& out) { return ReadBytes(&out, 1); }

bool ByteReader::ReadU16(uint16_t& out) {
  const uint8_t* b = Take(2);
  if (!b) return false;
  out = static_cast<uint16_t>(b[0] | b[1] << 8);
  return true;
}

bool ByteReader::ReadU32(uint32_t& out) {
  const uint8_t* b = Take(4);
  if (!b) return false;
  out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
        static_cast<uint32_t>(b[3]) << 24;
  return true;
}

bool ByteReader::ReadI16(int16_t& out) {
  uint16_t u;
  if (!ReadU16(u)) return false;
  out = static_cast<int16_t>(u);
  return true;
}

bool ByteReader::ReadI32(int32_t& out) {
  uint32_t u;
  if (!ReadU32(u)) return false;
  out = static_cast<int32_t>(u);
  return true;
}

bool ByteReader::ReadString16(std::string& out) {
  uint16_t length;
  const size_t start = pos_;
  if (!ReadU16(length)) return false;
  const uint8_t* bytes = Take(length);
  if (!bytes) {
    // The length was already consumed, so step back to before it.
    pos_ = start;
    return false;
  }
  out.assign(reinterpret_cast<const char*>(bytes), length);
  return true;
}

}  // namespace talvon::host
