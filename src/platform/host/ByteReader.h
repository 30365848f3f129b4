// Bounded little-endian reading of a file held in memory. Every read checks
// what is left, so a reader of a hostile file can never run past its end:
// a failed read returns false and leaves the output untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvon::host {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit ByteReader(const std::vector<uint8_t>& data) : ByteReader(data.data(), data.size()) {}

  size_t Position() const { return pos_; }
  size_t Remaining() const { return size_ - pos_; }
  bool Seek(size_t position);
  bool Skip(size_t count);

  bool ReadU8(uint8_t& out);
  bool ReadU16(uint16_t& out);
  bool ReadI16(int16_t& out);
  bool ReadU32(uint32_t& out);
  bool ReadI32(int32_t& out);
  bool ReadBytes(void* out, size_t count);
  // Points at the next count bytes and moves past them (no copy).
  const uint8_t* Take(size_t count);
  // A 16-bit length followed by that many bytes.
  bool ReadString16(std::string& out);

  // Where the first read that ran past the end began and how many bytes it
  // asked for, so a tool can tell where a file falls short; kNoShortRead
  // while every read fitted.
  static constexpr size_t kNoShortRead = static_cast<size_t>(-1);
  size_t ShortReadAt() const { return short_at_; }
  size_t ShortReadWanted() const { return short_wanted_; }

 private:
  bool NoteShortRead(size_t at, size_t wanted);  // always false

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  size_t short_at_ = kNoShortRead;
  size_t short_wanted_ = 0;
};

}  // namespace talvon::host
