#include "platform/host/GameFiles.h"
#include "resources/FlicAnimation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/FlicWriter.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::FlicByteRun;
using test::FlicChunk;
using test::FlicFixture;
using test::FlicFrame;
using test::FlicPalette;

const std::string kData = std::string(TALVON_TEST_DATA) + "/flic/";

// FNV-1a 64 as the reference files compute it: from 1469598103934665603,
// the usual offset basis without its last digit.
uint64_t Fnv1a64(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 1469598103934665603ull;
  for (uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
  return hash;
}

std::vector<uint8_t> Rgb(const std::vector<RGBA>& pixels) {
  std::vector<uint8_t> rgb;
  for (const RGBA& p : pixels) rgb.insert(rgb.end(), {p.red, p.green, p.blue});
  return rgb;
}

// A reference file: the header line "# flic/<path> WxH frames=N speed=D" and
// "frame k idx_fnv1a64=H rgb_fnv1a64=H" lines.
struct Reference {
  std::string path;
  int width = 0, height = 0, frames = 0;
  uint32_t speed = 0;
  std::vector<uint64_t> indices, rgb;
};

Reference ReadReference(const std::string& name) {
  std::ifstream in(kData + "reference/" + name + ".frames.txt");
  Reference ref;
  std::string hash, size, frames, speed, line;
  char x;
  in >> hash >> ref.path >> size >> frames >> speed;
  std::istringstream(size) >> ref.width >> x >> ref.height;
  ref.frames = std::stoi(frames.substr(7));
  ref.speed = static_cast<uint32_t>(std::stoul(speed.substr(6)));
  ref.path = ref.path.substr(5);  // below flic/
  while (std::getline(in, line)) {
    const size_t idx = line.find("idx_fnv1a64="), rgb = line.find("rgb_fnv1a64=");
    if (idx == std::string::npos || rgb == std::string::npos) continue;
    ref.indices.push_back(std::stoull(line.substr(idx + 12, 16), nullptr, 16));
    ref.rgb.push_back(std::stoull(line.substr(rgb + 12, 16), nullptr, 16));
  }
  return ref;
}

// A picture as rows of indices.
using Rows = std::vector<std::vector<uint8_t>>;

std::vector<uint8_t> Flat(const Rows& rows) {
  std::vector<uint8_t> out;
  for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

FlicChunk Chunk(uint16_t type, std::vector<uint8_t> data) { return FlicChunk{type, std::move(data)}; }
FlicChunk Copy(const Rows& rows) { return Chunk(16, Flat(rows)); }

void SetU32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads `frames` frames (each must read) and returns the picture.
std::vector<uint8_t> PictureAfter(FlicAnimation& flic, int frames) {
  std::vector<RGBA> pixels(flic.GetPicture().size());
  for (int k = 0; k < frames; ++k) EXPECT_TRUE(flic.ReadFrame(pixels.data())) << "frame " << k + 1;
  return flic.GetPicture();
}

TEST(FlicCorpus, EveryFrameMatchesTheReferenceAndTheRingFrameLeadsBack) {
  const struct {
    const char* name;
    bool eight_bit_palette;  // six-bit palettes are scaled differently by other decoders
    bool ring;
  } files[] = {
      {"aseprite-gradient-32x32-10f.flc", true, true},
      {"aseprite-noise-37x23-6f.flc", true, true},
      {"aseprite-sprite-320x200-20f.flc", true, true},
      {"2422.flc", true, true},  // word deltas, a postage stamp chunk
      {"a.fli", false, true},    // the older format: 1/70 s, no frame offsets, 6-bit palette
      {"hopper.fli", true, false},
      {"hopper_palette_chunk_second.fli", true, false},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const Reference ref = ReadReference(f.name);
    ASSERT_EQ(ref.indices.size(), static_cast<size_t>(ref.frames));
    FlicAnimation flic(host::GameFiles(), kData + ref.path);
    ASSERT_TRUE(flic.IsOpen());
    EXPECT_EQ(flic.GetWidth(), ref.width);
    EXPECT_EQ(flic.GetHeight(), ref.height);
    EXPECT_EQ(flic.GetFrameCount(), ref.frames);
    EXPECT_EQ(flic.GetDelay(), ref.speed);
    std::vector<RGBA> pixels(static_cast<size_t>(ref.width) * ref.height);
    for (int k = 0; k < ref.frames; ++k) {
      ASSERT_TRUE(flic.ReadFrame(pixels.data())) << "frame " << k;
      ASSERT_EQ(Fnv1a64(flic.GetPicture()), ref.indices[k]) << "frame " << k;
      if (f.eight_bit_palette) {
        ASSERT_EQ(Fnv1a64(Rgb(pixels)), ref.rgb[k]) << "frame " << k;
      }
    }
    for (const RGBA& p : pixels) ASSERT_EQ(p.alpha, 255);
    if (!f.eight_bit_palette) {
      for (const auto& c : flic.GetPalette()) ASSERT_TRUE(c.red % 4 == 0 && c.green % 4 == 0 && c.blue % 4 == 0);
    }
    if (!f.ring) {
      // Nothing follows the last frame: the picture stays.
      EXPECT_FALSE(flic.ReadFrame(pixels.data()));
      EXPECT_EQ(Fnv1a64(flic.GetPicture()), ref.indices.back());
      continue;
    }
    // The ring frame brings back the first picture, then frames 2, 3 ... follow again.
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(flic.ReadFrame(pixels.data()));
      ASSERT_EQ(Fnv1a64(flic.GetPicture()), ref.indices[k % ref.frames]) << "repeat, frame " << k;
    }
  }
}

// Damaged and hostile files from another decoder's fuzzing: refused, or
// decoded for a few rounds without a fault (the sanitizer build checks every read).
TEST(FlicCorpus, FuzzFilesAreRefusedOrDecodeSafely) {
  int files = 0, opened = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kData + "pillow")) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".fli" || name.rfind("hopper", 0) == 0 || name == "a.fli") continue;
    SCOPED_TRACE(entry.path().string());
    ++files;
    FlicAnimation flic(host::GameFiles(), entry.path().string());
    if (!flic.IsOpen()) continue;
    ++opened;
    ASSERT_EQ(flic.GetPicture().size(), static_cast<size_t>(flic.GetWidth()) * flic.GetHeight());
    std::vector<RGBA> pixels(flic.GetPicture().size());
    for (int k = 0; k < 3 * flic.GetFrameCount() + 3 && flic.ReadFrame(pixels.data()); ++k) {
    }
  }
  EXPECT_EQ(files, 41);
  EXPECT_GT(opened, 0);
}

// A 4 x 3 picture of the indices 1 to 12.
const Rows kCounting = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};

FlicFixture OneFrame() {
  FlicFixture f;
  f.frames = {{Copy(kCounting)}};
  return f;
}

TEST(FlicHeader, RefusesWhatCannotBeAnAnimation) {
  using FixtureEdit = void (*)(FlicFixture&);
  using FileEdit = void (*)(std::vector<uint8_t>&);
  const struct {
    const char* what;
    FixtureEdit fixture;
    FileEdit file;
  } cases[] = {
      {"16 bits per pixel", [](FlicFixture& f) { f.depth = 16; }, nullptr},
      {"24 bits per pixel", [](FlicFixture& f) { f.depth = 24; }, nullptr},
      {"no width", [](FlicFixture& f) { f.width = 0; }, nullptr},
      {"no height", [](FlicFixture& f) { f.height = 0; }, nullptr},
      {"no frames", [](FlicFixture& f) { f.frame_count = 0; }, nullptr},
      {"a delay over a minute", [](FlicFixture& f) { f.speed = 60001; }, nullptr},
      {"more pixels than an image may have", [](FlicFixture& f) { f.width = f.height = 65535; }, nullptr},
      {"a header cut short", nullptr, [](std::vector<uint8_t>& b) { b.resize(100); }},
      {"nothing after the header", nullptr, [](std::vector<uint8_t>& b) { b.resize(128); }},
      {"frame 1 beyond the file", nullptr, [](std::vector<uint8_t>& b) { SetU32(b, 80, b.size()); }},
      {"frame 1 inside the header", nullptr, [](std::vector<uint8_t>& b) { SetU32(b, 80, 40); }},
      {"frame 1 smaller than its header", nullptr, [](std::vector<uint8_t>& b) { SetU32(b, 128, 8); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FlicFixture f = OneFrame();
    if (c.fixture) c.fixture(f);
    std::vector<uint8_t> bytes = test::EncodeFlic(f);
    if (c.file) c.file(bytes);
    FlicAnimation flic(bytes);
    EXPECT_FALSE(flic.IsOpen());
    RGBA pixel{};
    EXPECT_FALSE(flic.ReadFrame(&pixel));
  }
  FlicFixture slow = OneFrame();
  slow.speed = 60000;
  EXPECT_TRUE(FlicAnimation(test::EncodeFlic(slow)).IsOpen());
  EXPECT_FALSE(FlicAnimation(host::GameFiles(), "/nonexistent/intro.flc").IsOpen());
}

TEST(FlicHeader, OlderFilesCountSeventiethsAndTheirFramesFollowTheHeader) {
  const Rows ones(3, std::vector<uint8_t>(4, 1)), twos(3, std::vector<uint8_t>(4, 2));
  FlicFixture f;
  f.type = test::kFliFile;
  f.speed = 0x00030005;  // 5 ticks; the two bytes after them are not part of the speed
  f.frame_count = 2;
  f.frames = {{Copy(ones)}, {Copy(twos)}, {Copy(ones)}};  // the last one is the ring frame
  std::vector<uint8_t> bytes = test::EncodeFlic(f);
  SetU32(bytes, 80, 0xFFFFFFFF);  // where a newer file keeps its frame offsets
  SetU32(bytes, 84, 7);
  FlicAnimation flic(bytes);
  ASSERT_TRUE(flic.IsOpen());
  EXPECT_EQ(flic.GetDelay(), 71u);
  const std::vector<uint8_t> expected[] = {Flat(ones), Flat(twos), Flat(ones), Flat(twos), Flat(ones)};
  for (const auto& picture : expected) EXPECT_EQ(PictureAfter(flic, 1), picture);
}

TEST(FlicChunks, PalettesSkipEntriesAndDropWhatFallsPastTheLast) {
  std::vector<test::FlicColor> grey(256);  // entry i is (i, i, i); 256 is stored as a count of 0
  for (int i = 0; i < 256; ++i) grey[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
  std::vector<test::FlicColor> ten(10, {7, 8, 9});
  FlicFixture f;
  f.frames = {
      {Chunk(4, FlicPalette(grey))},
      {Chunk(4, {2, 0, 2, 1, 10, 20, 30, 1, 2, 40, 50, 60, 70, 80, 90})},  // entry 2, then entries 4 and 5
      {Chunk(4, FlicPalette(ten, 250))},                                   // 250 to 255 only
      {Chunk(11, FlicPalette({{63, 1, 64}, {32, 0, 16}}))},                // six bits, times 4 in 8 bits
      {Chunk(4, {1, 0, 0, 2, 9, 9, 9, 8, 8})},                             // the second colour is cut short
  };
  FlicAnimation flic(test::EncodeFlic(f));
  ASSERT_TRUE(flic.IsOpen());
  auto colour = [&](int i) {
    const FlicAnimation::Color c = flic.GetPalette()[i];
    return std::vector<int>{c.red, c.green, c.blue};
  };
  using V = std::vector<int>;
  PictureAfter(flic, 1);
  EXPECT_EQ(colour(0), (V{0, 0, 0}));
  EXPECT_EQ(colour(255), (V{255, 255, 255}));
  PictureAfter(flic, 1);
  EXPECT_EQ(colour(2), (V{10, 20, 30}));
  EXPECT_EQ(colour(3), (V{3, 3, 3}));
  EXPECT_EQ(colour(4), (V{40, 50, 60}));
  EXPECT_EQ(colour(5), (V{70, 80, 90}));
  PictureAfter(flic, 1);
  EXPECT_EQ(colour(249), (V{249, 249, 249}));
  EXPECT_EQ(colour(250), (V{7, 8, 9}));
  EXPECT_EQ(colour(255), (V{7, 8, 9}));
  std::vector<RGBA> pixels(12);
  ASSERT_TRUE(flic.ReadFrame(pixels.data()));
  EXPECT_EQ(colour(0), (V{252, 4, 0}));
  EXPECT_EQ(colour(1), (V{128, 0, 64}));
  for (const RGBA& p : pixels) EXPECT_EQ(p, (RGBA{252, 4, 0, 255}));  // every index is 0
  PictureAfter(flic, 1);
  EXPECT_EQ(colour(0), (V{9, 9, 9}));
  EXPECT_EQ(colour(1), (V{128, 0, 64}));
}

TEST(FlicChunks, WordDeltaSkipsLinesSetsTheLastPixelAndPutsPairs) {
  FlicFixture f;
  f.width = 5;
  f.height = 4;
  f.frames = {
      {Chunk(7, {3,    0,                                      // three lines with data
                 1,    0,    1,    1,    7, 8,                 // line 0: skip 1, copy one pair
                 0xFF, 0xFF, 0x09, 0x80, 1, 0,                 // skip a line; line 2 ends in 9; one packet
                 0,    0xFF, 3,    4,                          // the pair 3 4 once
                 2,    0,    3,    0xFF, 5, 6, 0, 1, 1, 2})},  // line 3: a pair at x 3; the next pair is past the edge
      {Chunk(7, {2, 0, 0x00, 0xC0, 1, 0, 0, 1, 9, 9})},        // 16384 lines down: nothing lands
  };
  FlicAnimation flic(test::EncodeFlic(f));
  ASSERT_TRUE(flic.IsOpen());
  const std::vector<uint8_t> expected = Flat({{0, 7, 8, 0, 0}, {0, 0, 0, 0, 0}, {3, 4, 0, 0, 9}, {0, 0, 0, 5, 6}});
  EXPECT_EQ(PictureAfter(flic, 1), expected);
  EXPECT_EQ(PictureAfter(flic, 1), expected);
}

TEST(FlicChunks, ByteRunFillsLinesAndByteDeltaChangesSome) {
  FlicFixture f;
  f.frames = {
      {Chunk(15, {0, 6, 1,                                // a run of six 1s: four fit, the rest do not wrap
                  0, 0xFE, 2, 3, 2, 4,                    // copy 2 3, then 4 twice
                  0, 0, 4, 5})},                          // an empty run, then 5 four times
      {Chunk(12, {1, 0, 2, 0,                             // lines 1 and 2
                  2, 1, 1, 9, 1, 0xFF, 8,                 // skip 1, copy 9; skip 1, 8 once
                  1, 2, 0xFB, 7})},                       // skip 2, 7 five times (two fit)
      {Chunk(12, {2, 0, 5, 0, 1, 0, 1, 6, 1, 0, 1, 6})},  // from line 2, five lines: only line 2 exists
  };
  FlicAnimation flic(test::EncodeFlic(f));
  ASSERT_TRUE(flic.IsOpen());
  EXPECT_EQ(PictureAfter(flic, 1), Flat({{1, 1, 1, 1}, {2, 3, 4, 4}, {5, 5, 5, 5}}));
  EXPECT_EQ(PictureAfter(flic, 1), Flat({{1, 1, 1, 1}, {2, 9, 4, 8}, {5, 5, 7, 7}}));
  EXPECT_EQ(PictureAfter(flic, 1), Flat({{1, 1, 1, 1}, {2, 9, 4, 8}, {6, 5, 7, 7}}));
}

TEST(FlicChunks, BlackAndUncompressedFramesAndUnknownChunks) {
  FlicFixture f;
  f.frames = {
      {Chunk(18, {1, 2, 3, 4, 5}), Copy(kCounting)},  // a postage stamp is skipped
      {Chunk(13, {})},
      {Chunk(16, {7, 7, 7, 7, 7})},  // as far as its bytes go
      {Chunk(16, std::vector<uint8_t>(20, 3))},
  };
  FlicAnimation flic(test::EncodeFlic(f));
  ASSERT_TRUE(flic.IsOpen());
  EXPECT_EQ(PictureAfter(flic, 1), Flat(kCounting));
  EXPECT_EQ(PictureAfter(flic, 1), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(PictureAfter(flic, 1), Flat({{7, 7, 7, 7}, {7, 0, 0, 0}, {0, 0, 0, 0}}));
  EXPECT_EQ(PictureAfter(flic, 1), std::vector<uint8_t>(12, 3));
}

// Frame 1 of these files starts at 128; its 16-byte header is followed by
// its first chunk at 144.
TEST(FlicDamage, ReadsStayInsideTheirChunkFrameAndFile) {
  const std::vector<uint8_t> twos(12, 2);
  {
    SCOPED_TRACE("a chunk smaller than its header ends its frame");
    FlicFixture f;
    f.frames = {{Copy(kCounting), Chunk(13, {})}, {Chunk(13, {})}};
    std::vector<uint8_t> bytes = test::EncodeFlic(f);
    SetU32(bytes, 144 + 18, 3);
    FlicAnimation flic(bytes);
    EXPECT_EQ(PictureAfter(flic, 1), Flat(kCounting));
    EXPECT_EQ(PictureAfter(flic, 1), std::vector<uint8_t>(12, 0));  // the next frame is found by its size
  }
  {
    SCOPED_TRACE("a chunk larger than its frame");
    FlicFixture f;
    f.frames = {{Chunk(16, {1, 2, 3, 4, 5, 6})}, {Chunk(16, twos)}};
    std::vector<uint8_t> bytes = test::EncodeFlic(f);
    SetU32(bytes, 144, 1000);
    FlicAnimation flic(bytes);
    EXPECT_EQ(PictureAfter(flic, 1), Flat({{1, 2, 3, 4}, {5, 6, 0, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(PictureAfter(flic, 1), twos);
  }
  {
    SCOPED_TRACE("runs longer than their chunk");
    FlicFixture f;
    f.frames = {{Copy(kCounting)},
                {Chunk(7, {1, 0, 1, 0, 0, 5, 1, 2}), Chunk(15, {0, 0x80, 1, 2}), Chunk(12, {0, 0, 1, 0, 1, 0, 9})}};
    FlicAnimation flic(test::EncodeFlic(f));
    PictureAfter(flic, 1);
    EXPECT_EQ(PictureAfter(flic, 1), Flat(kCounting));
  }
}

TEST(FlicDamage, AFileCutShortDecodesAsFarAsItGoesThenStops) {
  FlicFixture f;
  f.frames = {{Copy(kCounting)}, {Chunk(15, FlicByteRun(std::vector<uint8_t>(12, 2), 4, 3))}};
  std::vector<uint8_t> bytes = test::EncodeFlic(f);
  bytes.resize(128 + 34 + 16 + 6 + 4);  // frame 2's first line and one byte of the next
  FlicAnimation flic(bytes);
  std::vector<RGBA> pixels(12);
  ASSERT_TRUE(flic.ReadFrame(pixels.data()));
  ASSERT_TRUE(flic.ReadFrame(pixels.data()));
  const std::vector<uint8_t> cut = Flat({{2, 2, 2, 2}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  EXPECT_EQ(flic.GetPicture(), cut);
  const std::vector<RGBA> before = pixels;
  EXPECT_FALSE(flic.ReadFrame(pixels.data()));
  EXPECT_EQ(flic.GetPicture(), cut);
  EXPECT_EQ(pixels, before);
}

TEST(FlicDamage, AFrameSmallerThanItsHeaderStopsTheAnimation) {
  FlicFixture f;
  f.frame_count = 1;
  f.frames = {{Copy(kCounting)}, {Chunk(13, {})}};
  std::vector<uint8_t> bytes = test::EncodeFlic(f);
  SetU32(bytes, 128 + 34, 0);  // a size of 0 would read the same frame for ever
  FlicAnimation flic(bytes);
  EXPECT_EQ(PictureAfter(flic, 1), Flat(kCounting));
  std::vector<RGBA> pixels(12);
  EXPECT_FALSE(flic.ReadFrame(pixels.data()));
  EXPECT_EQ(flic.GetPicture(), Flat(kCounting));
}

TEST(FlicAnimationFile, IsReadFromItsPathAndConvertedThroughThePalette) {
  FlicFixture f;
  f.frames = {{Chunk(4, FlicPalette({{0, 0, 0}, {255, 0, 0}, {0, 128, 255}})),
               Copy({{1, 2, 0, 1}, {0, 0, 0, 0}, {2, 2, 2, 2}})}};
  const std::vector<uint8_t> bytes = test::EncodeFlic(f);
  test::TempDir dir;
  FlicAnimation flic(host::GameFiles(), dir.Write("anim/intro.flc", std::string(bytes.begin(), bytes.end())));
  ASSERT_TRUE(flic.IsOpen());
  std::vector<RGBA> pixels(12);
  ASSERT_TRUE(flic.ReadFrame(pixels.data()));
  const RGBA k{0, 0, 0, 255}, r{255, 0, 0, 255}, b{0, 128, 255, 255};
  EXPECT_EQ(pixels, (std::vector<RGBA>{r, b, k, r, k, k, k, k, b, b, b, b}));
}
}  // namespace
}  // namespace talvon
