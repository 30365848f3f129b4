// The central directory of a zip archive read entry by entry as it lies in
// the file, holding one entry at a time, and one stored or deflated entry
// read by itself: what a look at one file of an archive of a million needs,
// where libzip would read and keep the whole directory first. The file is
// hostile: every read is bounded by the file and by the directory's own
// size, and a damaged directory ends the walk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvon::host {

struct ZipDirectoryEntry {
  std::string name;    // as stored, no encoding applied
  uint8_t system = 0;  // of the "made by" field: 3 is Unix
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint64_t compressed_size = 0;
  uint64_t size = 0;
  uint32_t external_attributes = 0;
  uint64_t local_header = 0;  // offset in the file
};

class ZipDirectory {
 public:
  // The archive open as fd (which stays the caller's); false when no end of
  // a central directory is found where one must be.
  bool Open(int fd);

  // The next entry; false at the end of the directory, or where it is
  // damaged (Damaged() then says so).
  bool Next(ZipDirectoryEntry& entry);
  bool Damaged() const { return damaged_; }

  // Stored or deflated, and not encrypted: what Read can read.
  static bool CanRead(const ZipDirectoryEntry& entry);
  // The entry's bytes, checked against its stated size and checksum; false
  // when it states more than max_bytes, or its data is damaged or inflates
  // past the stated size.
  bool Read(const ZipDirectoryEntry& entry, size_t max_bytes, std::string& bytes) const;

 private:
  bool ReadAt(uint64_t offset, void* out, size_t size) const;
  bool FindEnd();
  bool ReadZip64End(uint64_t locator);
  static void ApplyZip64Extra(const uint8_t* extra, size_t extra_size, ZipDirectoryEntry& entry);
  bool Fill(size_t size);
  bool Inflate(uint64_t at, uint64_t compressed_size, std::string& bytes) const;

  int fd_ = -1;
  uint64_t file_size_ = 0;
  uint64_t entries_left_ = 0;
  uint64_t next_ = 0;  // where the next entry lies
  uint64_t end_ = 0;   // where the directory ends
  bool damaged_ = false;
  std::vector<uint8_t> buffer_;  // the file from buffer_at_ on
  uint64_t buffer_at_ = 0;
};

}  // namespace talvon::host
