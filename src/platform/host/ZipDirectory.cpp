/*
 * Finds a zip's central directory from the end of the file, steps through its records, and unpacks
 * single entries. Open must succeed first: it sets the descriptor, the file size and the walk's
 * range, next_ to end_, with the entry count. Next moves through that range over a buffer that
 * Fill reloads, while Read uses neither, taking its position from the entry it is given, so the
 * two can be mixed freely. File reads go through ReadAt, which checks them against the size taken
 * at Open.
 */
#include "platform/host/ZipDirectory.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

namespace talvon::host {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kEntrySize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kMaxComment = 0xffff;
constexpr size_t kChunk = 64 << 10;
constexpr uint16_t kZip64Extra = 0x0001;

// Little-endian whatever the host: bytes 34 12 give 0x1234. The wider readers cast the upper half
// before shifting, as a shift in int could overflow.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | static_cast<uint32_t>(Get16(p + 2)) << 16; }
uint64_t Get64(const uint8_t* p) { return Get32(p) | static_cast<uint64_t>(Get32(p + 4)) << 32; }

}  // namespace

bool ZipDirectory::ReadAt(uint64_t offset, void* out, size_t size) const {
  // Subtracting, rather than adding offset and size, keeps a huge offset from wrapping past the
  // check. A short read counts as failure.
  if (offset > file_size_ || size > file_size_ - offset) return false;
  return pread(fd_, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

bool ZipDirectory::Open(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  fd_ = fd;
  file_size_ = static_cast<uint64_t>(info.st_size);
  damaged_ = false;
  buffer_.clear();
  return FindEnd();
}

// The end record lies within the last 22 bytes and a comment; the last one
// found is the archive's.
bool ZipDirectory::FindEnd() {
  // At most 22 + 65535 = 65557 bytes, since the comment's length is a 16-bit field.
  const size_t tail = static_cast<size_t>(std::min<uint64_t>(file_size_, kEndSize + kMaxComment));
  std::vector<uint8_t> bytes(tail);
  const uint64_t tail_at = file_size_ - tail;
  if (tail < kEndSize || !ReadAt(tail_at, bytes.data(), tail)) return false;
  // Runs backwards from tail - 22 down to 0: the test sees the value before the decrement, so a
  // tail of 22 tries position 0 alone.
  for (size_t at = tail - kEndSize + 1; at-- > 0;) {
    const uint8_t* end = bytes.data() + at;
    // A signature met by chance is passed over when its comment would run beyond the file; bytes
    // left after the comment are accepted.
    if (Get32(end) != kEndSignature || at + kEndSize + Get16(end + 20) > tail) continue;
    entries_left_ = Get16(end + 10);
    next_ = Get32(end + 16);
    end_ = next_ + Get32(end + 12);
    const uint64_t end_at = tail_at + at;
    if (end_at >= kZip64LocatorSize && !ReadZip64End(end_at - kZip64LocatorSize)) return false;
    // Every entry takes 46 bytes at least: a count beyond that is a lie.
    return next_ <= end_ && end_ <= end_at && entries_left_ <= (end_ - next_) / kEntrySize;
  }
  return false;
}

// The 64-bit end record, when its locator stands before the end record;
// true with nothing changed when there is none.
bool ZipDirectory::ReadZip64End(uint64_t locator) {
  uint8_t bytes[kZip64EndSize];
  if (!ReadAt(locator, bytes, kZip64LocatorSize) || Get32(bytes) != kZip64LocatorSignature) return true;
  const uint64_t record = Get64(bytes + 8);
  // The record must start no later than its locator. bytes is reused here, so the offset was taken
  // out of it first.
  if (record > locator || !ReadAt(record, bytes, kZip64EndSize) || Get32(bytes) != kZip64EndSignature) return false;
  entries_left_ = Get64(bytes + 32);
  const uint64_t size = Get64(bytes + 40);
  next_ = Get64(bytes + 48);
  if (next_ > record || size > record - next_) return false;
  end_ = next_ + size;
  return true;
}

// The buffer holds the `size` bytes at next_ (all inside the directory).
bool ZipDirectory::Fill(size_t size) {
  if (next_ > end_ || size > end_ - next_) return false;
  // An emptied buffer never satisfies this for a nonzero size, so the first Fill after Open reads
  // the file.
  if (next_ >= buffer_at_ && next_ + size <= buffer_at_ + buffer_.size()) return true;
  buffer_at_ = next_;
  // Reads 64 KiB ahead to serve many entries at once, more when one entry needs it, and never past
  // the directory's end.
  buffer_.resize(static_cast<size_t>(std::min<uint64_t>(std::max(size, kChunk), end_ - next_)));
  return ReadAt(buffer_at_, buffer_.data(), buffer_.size());
}

bool ZipDirectory::Next(ZipDirectoryEntry& entry) {
  if (damaged_ || entries_left_ == 0) return false;
  // Each early return below leaves this set, so later calls fail too instead of resuming at a bad
  // position.
  damaged_ = true;  // until the entry is read whole
  if (!Fill(kEntrySize)) return false;
  const uint8_t* p = buffer_.data() + (next_ - buffer_at_);
  if (Get32(p) != kEntrySignature) return false;
  const size_t name_size = Get16(p + 28), extra_size = Get16(p + 30), comment_size = Get16(p + 32);
  const size_t whole = kEntrySize + name_size + extra_size + comment_size;
  if (!Fill(whole)) return false;
  // The second Fill may have reloaded or reallocated the buffer, which leaves the old pointer
  // stale.
  p = buffer_.data() + (next_ - buffer_at_);
  entry.system = p[5];
  entry.flags = Get16(p + 8);
  entry.method = Get16(p + 10);
  entry.crc = Get32(p + 16);
  entry.compressed_size = Get32(p + 20);
  entry.size = Get32(p + 24);
  entry.external_attributes = Get32(p + 38);
  entry.local_header = Get32(p + 42);
  entry.name.assign(reinterpret_cast<const char*>(p + kEntrySize), name_size);
  ApplyZip64Extra(p + kEntrySize + name_size, extra_size, entry);
  next_ += whole;
  --entries_left_;
  damaged_ = false;
  return true;
}

// Fields too large for 32 bits say 0xffffffff and come in the extra field,
// in this order, only those that do.
void ZipDirectory::ApplyZip64Extra(const uint8_t* p, size_t extra_size, ZipDirectoryEntry& entry) {
  for (size_t at = 0; at + 4 <= extra_size;) {
    const uint16_t id = Get16(p + at), size = Get16(p + at + 2);
    if (at + 4 + size > extra_size) return;
    if (id == kZip64Extra) {
      size_t field = at + 4;
      for (uint64_t* value : {&entry.size, &entry.compressed_size, &entry.local_header}) {
        // A skipped field takes no room: with size and local_header at 0xffffffff but
        // compressed_size not, the first 8 bytes go to size and the next 8 to local_header.
        if (*value != 0xffffffff || field + 8 > at + 4 + size) continue;
        *value = Get64(p + field);
        field += 8;
      }
      return;
    }
    at += 4 + size;
  }
}

bool ZipDirectory::CanRead(const ZipDirectoryEntry& entry) {
  return (entry.flags & 1) == 0 && (entry.method == 0 || entry.method == Z_DEFLATED);
}

// On false, bytes may already have been overwritten with partial data.
bool ZipDirectory::Read(const ZipDirectoryEntry& entry, size_t max_bytes, std::string& bytes) const {
  uint8_t local[kLocalSize];
  if (!CanRead(entry) || entry.size > max_bytes || !ReadAt(entry.local_header, local, kLocalSize) ||
      Get32(local) != kLocalSignature)
    return false;
  // The lengths come from the local header, whose extra field can differ from the directory's. The
  // sum can't wrap, as ReadAt has placed the header inside the file.
  const uint64_t at = entry.local_header + kLocalSize + Get16(local + 26) + Get16(local + 28);
  if (at > file_size_ || entry.compressed_size > file_size_ - at) return false;
  bytes.assign(static_cast<size_t>(entry.size), '\0');
  const bool read = entry.method == 0 ? entry.compressed_size == entry.size && ReadAt(at, bytes.data(), bytes.size())
                                      : Inflate(at, entry.compressed_size, bytes);
  return read && crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()) == entry.crc;
}

// Fills bytes exactly from the deflated data at `at`; false when the data
// ends early, is damaged, or holds more.
bool ZipDirectory::Inflate(uint64_t at, uint64_t compressed_size, std::string& bytes) const {
  z_stream stream{};
  // Negative window bits mean raw deflate data, which is how zip stores it, without zlib's header
  // and trailer.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, inflateEnd);
  bytes.push_back('\0');  // room for a byte more shows data that inflates further
  stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
  stream.avail_out = static_cast<uInt>(bytes.size());
  std::vector<uint8_t> chunk(kChunk);
  int status = Z_OK;
  for (uint64_t left = compressed_size; left > 0 && status == Z_OK;) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(left, chunk.size()));
    if (!ReadAt(at, chunk.data(), count)) return false;
    at += count;
    left -= count;
    stream.next_in = chunk.data();
    stream.avail_in = static_cast<uInt>(count);
    status = inflate(&stream, Z_NO_FLUSH);
  }
  bytes.pop_back();
  // Exactly the spare byte must remain: 0 left means the data ran over the stated size, 2 or more
  // that it fell short.
  return status == Z_STREAM_END && stream.avail_out == 1;
}

}  // namespace talvon::host
