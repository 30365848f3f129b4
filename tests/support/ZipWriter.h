// Writes .zip archives for tests of zipped games, entry by entry, with
// libzip: plain files, and the odd entries a hostile archive may hold.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace talvon::test {

enum class Compression { kDeflate, kStore, kBzip2 };

struct ZipEntry {
  std::string name;
  std::string contents;
  bool link = false;  // a symbolic link (to contents), as Unix zip tools store one
  Compression compression = Compression::kDeflate;
};

// Writes the entries to path; false if libzip failed.
bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

// Makes the stated size of every entry smaller than it is, in the local and
// the central headers alike, as a zip bomb would.
void UnderstateSizes(const std::string& path, uint32_t size);

}  // namespace talvon::test
