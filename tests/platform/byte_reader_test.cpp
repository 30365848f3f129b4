/*
 * Checks two ways of reading bytes: a whole file into a vector, and typed values out of a block in
 * memory. Both tests make a good read first, then reads that must fail and leave the caller's
 * output or the reader's position as it was.
 */
#include "platform/host/ByteReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/host/GameFiles.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

TEST(ReadWholeFile, ReadsRegularFilesWithinTheLimitOnly) {
  test::TempDir dir;
  const std::string file = dir.Write("data.bin", "abcdef");
  // The 9 is a marker: a good read must replace it, not append to it.
  std::vector<uint8_t> data{9};
  ASSERT_TRUE(host::GameFiles().ReadWholeFile(file, data));
  EXPECT_EQ(std::string(data.begin(), data.end()), "abcdef");

  const std::string fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  data = {9};
  EXPECT_FALSE(host::GameFiles().ReadWholeFile(fifo, data));  // refused at once, never waited on
  EXPECT_FALSE(host::GameFiles().ReadWholeFile(dir.Path(), data));
  EXPECT_FALSE(host::GameFiles().ReadWholeFile("/dev/zero", data));
  EXPECT_FALSE(host::GameFiles().ReadWholeFile(dir / "missing", data));
  // The file holds six bytes, so a limit of 5 refuses it whole instead of cutting it short.
  EXPECT_FALSE(host::GameFiles().ReadWholeFile(file, data, 5));
  EXPECT_EQ(data, std::vector<uint8_t>{9});  // a failed read leaves the output alone
}

TEST(ByteReader, ReadsAreBoundedAndLittleEndian) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x02, 0x00, 'h', 'i', 0xFF};
  host::ByteReader reader(bytes, sizeof bytes);
  uint32_t u32 = 0;
  ASSERT_TRUE(reader.ReadU32(u32));
  EXPECT_EQ(u32, 0x04030201u);
  std::string text;
  ASSERT_TRUE(reader.ReadString16(text));
  EXPECT_EQ(text, "hi");
  uint16_t u16 = 7;
  EXPECT_FALSE(reader.ReadU16(u16));  // one byte left
  EXPECT_EQ(u16, 7);
  EXPECT_EQ(reader.Remaining(), 1u);
  int16_t i16 = 0;
  host::ByteReader signed_reader(bytes + 8, 1);
  EXPECT_FALSE(signed_reader.ReadI16(i16));
  // The prefix promises five characters and only two follow. With the position still 0, Skip(5)
  // and Take(5) each ask for one byte more than the four there are.
  const uint8_t long_string[] = {0x05, 0x00, 'a', 'b'};
  host::ByteReader strings(long_string, sizeof long_string);
  EXPECT_FALSE(strings.ReadString16(text));
  EXPECT_EQ(strings.Position(), 0u);  // a string that runs past the end reads nothing
  EXPECT_FALSE(strings.Skip(5));
  EXPECT_EQ(strings.Take(5), nullptr);
}

}  // namespace
}  // namespace talvon
