/*
 * Builds a PCX file from fields that are written as given, without checking that they agree with
 * each other. EncodePcx does not compress: it copies the scanline data it receives, which PcxRuns
 * can produce one scanline at a time.
 */
#include "support/PcxWriter.h"

#include <algorithm>

namespace talvon::test {

std::vector<uint8_t> EncodePcx(const PcxFixture& pcx) {
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;  // maker
  out[1] = 5;   // version
  out[2] = 1;   // run-length encoding
  out[3] = pcx.bits;
  const uint16_t fields[] = {pcx.xmin, pcx.ymin, pcx.xmax, pcx.ymax};
  for (int i = 0; i < 4; ++i) {
    out[4 + 2 * i] = static_cast<uint8_t>(fields[i]);
    out[5 + 2 * i] = static_cast<uint8_t>(fields[i] >> 8);
  }
  // Stops at 16 colours, which end at byte 63; more would run into the plane count and line size
  // below.
  for (size_t i = 0; i < pcx.header_palette.size() && i < 16; ++i) {
    const RGBA c = pcx.header_palette[i];
    out[16 + 3 * i] = c.red;
    out[17 + 3 * i] = c.green;
    out[18 + 3 * i] = c.blue;
  }
  // The line size is stored low byte first: 320 becomes 64, then 1.
  out[65] = pcx.planes;
  out[66] = static_cast<uint8_t>(pcx.bytes_per_line);
  out[67] = static_cast<uint8_t>(pcx.bytes_per_line >> 8);
  out.resize(128 + pcx.encoded.size());
  std::copy(pcx.encoded.begin(), pcx.encoded.end(), out.begin() + 128);
  if (pcx.planes == 1 && pcx.bits == 8) {
    out.push_back(12);
    for (int i = 0; i < 256; ++i) {
      const RGBA c = i < static_cast<int>(pcx.palette.size()) ? pcx.palette[i] : RGBA{0, 0, 0, 255};
      out.insert(out.end(), {c.red, c.green, c.blue});
    }
  }
  return out;
}

// A count byte is 192 plus the run, so 63 is the longest run that fits in a byte. The bytes 7, 7,
// 7, 200 become 195, 7, 193, 200, and seventy 5s become 255, 5, 199, 5.
std::vector<uint8_t> PcxRuns(const std::vector<uint8_t>& scanline) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < scanline.size();) {
    size_t run = 1;
    while (i + run < scanline.size() && run < 63 && scanline[i + run] == scanline[i]) ++run;
    if (run > 1 || scanline[i] > 192) out.push_back(static_cast<uint8_t>(192 + run));
    out.push_back(scanline[i]);
    i += run;
  }
  return out;
}

}  // namespace talvon::test
