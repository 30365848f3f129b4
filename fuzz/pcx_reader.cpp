// Feeds arbitrary bytes to the PCX reader, which must keep its promises.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvon::fuzz::CheckImageReader(talvon::ReadPcx, data, size);
  return 0;
}
