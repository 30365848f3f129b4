/*
 * Builds archives through libzip, then can patch the finished file's bytes to state sizes libzip
 * itself would not write. WriteZip carries on past an entry that fails and reports it at the end.
 * UnderstateSizes works on a file already closed, since the headers exist only then.
 */
#include "support/ZipWriter.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace talvon::test {

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  bool written = true;
  for (const ZipEntry& entry : entries) {
    // zip_close reads the buffer later; libzip frees the copy then (an empty
    // buffer it neither reads nor frees, so none is made).
    const size_t size = entry.contents.size();
    void* copy = size ? std::malloc(size) : nullptr;
    if (copy) std::memcpy(copy, entry.contents.data(), size);
    zip_source_t* source = zip_source_buffer(archive, copy, size, copy != nullptr);
    const zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // The archive owns a source only once zip_file_add succeeds; until then it must be freed
      // here, which also frees the copy.
      if (source) zip_source_free(source);
      written = false;
      continue;
    }
    const zip_int32_t method = entry.compression == Compression::kStore   ? ZIP_CM_STORE
                               : entry.compression == Compression::kBzip2 ? ZIP_CM_BZIP2
                                                                          : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0) != 0) written = false;
    if (entry.link) {
      // Unix zip tools keep the file mode in the upper 16 bits, so the link type goes there; the
      // contents are the target path.
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
  }
  // Compression and writing happen in zip_close, so it must run even after an entry failed.
  return zip_close(archive) == 0 && written;
}

namespace {

// Little-endian, as zip headers are: 0x00000102 is stored as 02 01 00 00.
void Put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

}  // namespace

void UnderstateSizes(const std::string& path, uint32_t size) {
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string local("PK\x03\x04", 4), central("PK\x01\x02", 4);
  // The uncompressed size lies 22 bytes into a local header: signature 4, five 2-byte fields, CRC
  // 4, compressed size 4. A central header has one more 2-byte field before it, hence 24 below.
  for (size_t at = bytes.find(local); at != std::string::npos; at = bytes.find(local, at + 4))
    Put32(bytes, at + 22, size);
  for (size_t at = bytes.find(central); at != std::string::npos; at = bytes.find(central, at + 4))
    Put32(bytes, at + 24, size);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace talvon::test
