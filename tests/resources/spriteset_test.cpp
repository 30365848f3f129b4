/*
 * Checks reading and drawing of spritesets at three levels: SpritesetFile parses bytes, Spriteset
 * turns the parsed frames into driver images, and SpritesetCache shares loaded spritesets by name
 * with reference counts. The tests build fixtures in memory, encode them, then read them directly
 * or through files in a temporary folder. Each frame's colour encodes its direction and index, so
 * one pixel tells which frame was returned. The levels treat failure differently: a failed
 * SpritesetFile read keeps the earlier frames, a failed Spriteset load empties the object, and a
 * failed cache load adds no entry.
 */
#include "resources/Spriteset.h"
#include "platform/VideoDriver.h"
#include "platform/host/GameFiles.h"
#include "resources/SpritesetCache.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/RecordingDriver.h"
#include "support/SpritesetWriter.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::EncodeSpriteset;
using test::SolidFrame;
using test::SpriteFrameFixture;
using test::SpritesetFixture;
using test::TempDir;

// Builds the string from a byte range, so zero bytes inside the encoded file are kept and don't
// end it.
std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Frame f of direction d has colour (d, f, 0, 255).
RGBA FrameColor(int d, int f) { return RGBA{static_cast<uint8_t>(d), static_cast<uint8_t>(f), 0, 255}; }

// The four base values all differ, so a reader that swaps two of them is caught. Width and height
// apply to the header and to all 64 frames alike.
SpritesetFixture Version1(int width, int height) {
  SpritesetFixture fixture;
  fixture.version = 1;
  fixture.frame_width = static_cast<uint16_t>(width);
  fixture.frame_height = static_cast<uint16_t>(height);
  fixture.base_x1 = 3;
  fixture.base_y1 = 20;
  fixture.base_x2 = 12;
  fixture.base_y2 = 31;
  fixture.directions.resize(8);
  for (int d = 0; d < 8; ++d) {
    for (int f = 0; f < 8; ++f) fixture.directions[d].push_back(SolidFrame(width, height, FrameColor(d, f)));
  }
  return fixture;
}

// Version 2 with a 2 x 3 frame size in its header; direction d has frame_counts[d] frames.
SpritesetFixture Version2(const std::vector<int>& frame_counts) {
  // The version isn't set here, so these fixtures depend on the default of SpritesetFixture being
  // 2.
  SpritesetFixture fixture;
  fixture.frame_width = 2;
  fixture.frame_height = 3;
  for (size_t d = 0; d < frame_counts.size(); ++d) {
    fixture.directions.emplace_back();
    for (int f = 0; f < frame_counts[d]; ++f) {
      // The last argument is the delay, f + 1, which makes it differ from frame to frame: frame 2
      // gets delay 3.
      fixture.directions[d].push_back(
          SolidFrame(2, 3, FrameColor(static_cast<int>(d), f), static_cast<uint16_t>(f + 1)));
    }
  }
  return fixture;
}

// For tests that only need the result. The reader is local, so a test that checks how much was
// consumed has to make its own.
bool ReadBytes(SpritesetFile& spriteset, const std::vector<uint8_t>& bytes) {
  host::ByteReader reader(bytes);
  return spriteset.Read(reader);
}

TEST(SpritesetFileTest, Version1HasEightDirectionsOfEightFramesWithDelayEight) {
  std::vector<uint8_t> bytes = EncodeSpriteset(Version1(3, 2));
  // 128 header bytes plus 64 frames of 3 x 2 pixels at 4 bytes each is 1664. The sum leaves no
  // room for headers per direction or frame, so the counts and the delay of 8 can't come from the
  // file.
  ASSERT_EQ(bytes.size(), 128u + 64 * 3 * 2 * 4);
  bytes.push_back(0x55);  // anything after the frames is not read
  host::ByteReader reader(bytes);
  SpritesetFile spriteset;
  ASSERT_TRUE(spriteset.Read(reader));
  EXPECT_EQ(reader.Remaining(), 1u);

  EXPECT_EQ(spriteset.GetFrameWidth(), 3);
  EXPECT_EQ(spriteset.GetFrameHeight(), 2);
  EXPECT_EQ(spriteset.GetBaseX1(), 3);
  EXPECT_EQ(spriteset.GetBaseY1(), 20);
  EXPECT_EQ(spriteset.GetBaseX2(), 12);
  EXPECT_EQ(spriteset.GetBaseY2(), 31);
  ASSERT_EQ(spriteset.GetDirectionCount(), 8);
  for (int d = 0; d < 8; ++d) {
    ASSERT_EQ(spriteset.GetFrameCount(d), 8);
    for (int f = 0; f < 8; ++f) {
      const SpriteFrame& frame = *spriteset.GetFrame(d, f);
      EXPECT_EQ(frame.GetWidth(), 3);
      EXPECT_EQ(frame.GetHeight(), 2);
      // (2, 1) is the last pixel of a 3 x 2 frame, so a frame read from a shifted position would
      // show a neighbour's colour here.
      EXPECT_EQ(frame.GetPixel(2, 1), FrameColor(d, f));
      EXPECT_EQ(spriteset.GetFrameDelay(d, f), 8);
    }
  }
}

TEST(SpritesetFileTest, Version2ReadsDirectionsOfDifferentLengths) {
  SpritesetFile spriteset;
  // The empty direction sits in the middle, so direction 2 is only right if the reader passes over
  // direction 1 without consuming frame data.
  ASSERT_TRUE(ReadBytes(spriteset, EncodeSpriteset(Version2({3, 0, 1}))));
  ASSERT_EQ(spriteset.GetDirectionCount(), 3);
  EXPECT_EQ(spriteset.GetFrameCount(0), 3);
  EXPECT_EQ(spriteset.GetFrameCount(1), 0);  // no frame header at all
  EXPECT_EQ(spriteset.GetFrameCount(2), 1);
  EXPECT_EQ(spriteset.GetFrame(2, 0)->GetPixel(1, 2), FrameColor(2, 0));
  EXPECT_EQ(spriteset.GetFrameDelay(0, 2), 3);
  // Indices outside the spriteset: no frame, no delay; the frame index is not reduced.
  EXPECT_EQ(spriteset.GetFrame(0, 3), nullptr);
  EXPECT_EQ(spriteset.GetFrameDelay(0, 3), 0);
  EXPECT_EQ(spriteset.GetFrameCount(3), 0);
  EXPECT_EQ(spriteset.GetFrameCount(-1), 0);
}

TEST(SpritesetFileTest, Version2HeaderSizeWinsOverFrameHeaders) {
  SpritesetFixture fixture = Version2({1});
  // Changed after the pixels were made, so the frame still holds 2 x 3 pixels and only its own
  // header disagrees.
  fixture.directions[0][0].width = 50;  // ignored: the header gives 2 x 3
  SpritesetFile spriteset;
  ASSERT_TRUE(ReadBytes(spriteset, EncodeSpriteset(fixture)));
  EXPECT_EQ(spriteset.GetFrame(0, 0)->GetWidth(), 2);
}

TEST(SpritesetFileTest, Version2WithoutFrameSizeTakesItFromTheFirstFrame) {
  SpritesetFixture fixture;
  fixture.frame_width = 0;
  fixture.frame_height = 7;  // either being 0 is enough
  // The first frame met says 4 x 2; the second says 9 x 9 but is read as 4 x 2.
  SpriteFrameFixture second = SolidFrame(4, 2, FrameColor(1, 0));
  second.width = second.height = 9;
  // Direction 0 is empty, so the size has to come from the first frame that exists, in direction
  // 1, and not from a fixed place in the file.
  fixture.directions = {{}, {SolidFrame(4, 2, FrameColor(0, 0)), second}, {SolidFrame(4, 2, FrameColor(2, 0))}};
  SpritesetFile spriteset;
  ASSERT_TRUE(ReadBytes(spriteset, EncodeSpriteset(fixture)));
  EXPECT_EQ(spriteset.GetFrameWidth(), 4);
  EXPECT_EQ(spriteset.GetFrameHeight(), 2);
  for (int f = 0; f < 2; ++f) {
    EXPECT_EQ(spriteset.GetFrame(1, f)->GetWidth(), 4);
    EXPECT_EQ(spriteset.GetFrame(1, f)->GetHeight(), 2);
  }
  EXPECT_EQ(spriteset.GetFrame(2, 0)->GetPixel(3, 1), FrameColor(2, 0));
}

// The expected values belong to Version1(3, 2), so callers must have read exactly that fixture
// before. Checking the last frame, (7, 7), shows that the frames survived along with the header
// fields. The ASSERT leaves only this helper and guards the dereference after it.
void ExpectStillVersion1(const SpritesetFile& spriteset) {
  EXPECT_EQ(spriteset.GetDirectionCount(), 8);
  EXPECT_EQ(spriteset.GetFrameWidth(), 3);
  EXPECT_EQ(spriteset.GetBaseY2(), 31);
  ASSERT_NE(spriteset.GetFrame(7, 7), nullptr);
  EXPECT_EQ(spriteset.GetFrame(7, 7)->GetPixel(0, 0), FrameColor(7, 7));
}

TEST(SpritesetFileTest, WrongHeaderFailsAndKeepsTheFrames) {
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  // Each case overwrites one byte of an otherwise valid file: offset 4 holds the version, offset 2
  // lies in the signature. Versions 0 and 3 are the nearest values on either side of the accepted
  // 1 and 2.
  const Case cases[] = {{"version 0", 4, 0}, {"version 3", 4, 3}, {"signature", 2, 'x'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = EncodeSpriteset(Version2({1}));
    bytes[c.offset] = c.value;
    SpritesetFile spriteset;
    // Good frames are loaded first, since a fresh object would have nothing to lose when the
    // second read fails.
    ASSERT_TRUE(ReadBytes(spriteset, EncodeSpriteset(Version1(3, 2))));
    EXPECT_FALSE(ReadBytes(spriteset, bytes));
    ExpectStillVersion1(spriteset);
  }
}

TEST(SpritesetFileTest, EveryTruncationFailsAndKeepsTheFrames) {
  // The two versions have different layouts, so cuts are tried in both. Version1(1, 2) is 128 + 64
  // * 1 * 2 * 4 = 640 bytes, giving lengths 0 to 639.
  for (const SpritesetFixture& fixture : {Version1(1, 2), Version2({2, 0, 1})}) {
    const std::vector<uint8_t> bytes = EncodeSpriteset(fixture);
    SpritesetFile spriteset;
    // Read once before the loop, so the same frames must outlast every failed read in turn. They
    // are 3 x 2, unlike either truncated fixture, so a partly applied header would show.
    ASSERT_TRUE(ReadBytes(spriteset, EncodeSpriteset(Version1(3, 2))));
    for (size_t size = 0; size < bytes.size(); ++size) {
      SCOPED_TRACE(size);
      host::ByteReader reader(bytes.data(), size);
      EXPECT_FALSE(spriteset.Read(reader));
      ExpectStillVersion1(spriteset);
    }
  }
}

TEST(SpritesetFileTest, HugeCountsFailAtOnce) {
  std::vector<uint8_t> directions = EncodeSpriteset(Version2({}));
  // Bytes 12 and 13 hold the direction count. The file ends long before that many directions.
  directions[12] = directions[13] = 0xFF;  // 65535 directions
  std::vector<uint8_t> frames = EncodeSpriteset(Version2({0}));
  // The header is 128 bytes, so this is the frame count of direction 0, the first thing after it.
  frames[128] = frames[129] = 0xFF;  // 65535 frames in a direction
  // Made with 0 x 0 frames so that the fixture carries no pixels; only the header then claims the
  // huge size. One frame would take 65535 * 65535 * 4 = 17179344900 bytes, which doesn't fit in 32
  // bits, so a size computed in that width would wrap to a smaller number.
  SpritesetFixture big = Version1(0, 0);
  big.frame_width = big.frame_height = 65535;
  std::vector<uint8_t> pixels = EncodeSpriteset(big);
  // Some bytes do follow the header, so the read must compare the needed size with what remains
  // and not just notice an empty rest.
  pixels.resize(pixels.size() + 4096);
  SpritesetFile spriteset;
  EXPECT_FALSE(ReadBytes(spriteset, directions));
  EXPECT_FALSE(ReadBytes(spriteset, frames));
  EXPECT_FALSE(ReadBytes(spriteset, pixels));
}

// Base for tests that need a driver and real files. Members are destroyed after the test body's
// locals, so video_ outlives the spritesets and caches made in a test.
class SpritesetTest : public ::testing::Test {
 protected:
  // Returns the path that dir_ gives for the file, which Spriteset::Load takes as it is. The cache
  // tests ignore it and use the bare name, which the cache looks up in the spritesets folder.
  std::string Write(const std::string& name, const SpritesetFixture& fixture) {
    return dir_.Write("spritesets/" + name, AsText(EncodeSpriteset(fixture)));
  }

  RecordingVideo video_;
  TempDir dir_;
  host::GameFiles files_;
};

TEST_F(SpritesetTest, LoadMakesOneImagePerFrame) {
  Spriteset spriteset(video_.Table());
  ASSERT_TRUE(spriteset.Load(host::GameFiles(), Write("walk.rss", Version2({4, 0, 2}))));
  // 4 + 0 + 2 frames. The 6 in the next check is something else: the 2 x 3 pixels of one image.
  EXPECT_EQ(video_.CountNamed("CreateImage"), 6u);
  EXPECT_EQ(video_.ImagePixels(spriteset.GetFrameImage(2, 1)), std::vector<RGBA>(6, FrameColor(2, 1)));
}

TEST_F(SpritesetTest, FrameImageWrapsTheFrameIndex) {
  Spriteset spriteset(video_.Table());
  ASSERT_TRUE(spriteset.Load(host::GameFiles(), Write("walk.rss", Version2({4, 0, 2}))));
  struct Case {
    int direction, frame, expected_frame;
  };
  // With 4 frames, 10 wraps to 2 and 4 to 0. Since -1 % 4 is -1 in C++, a plain remainder isn't
  // enough to reach the expected 3. Direction 2 has 2 frames, so 5 wraps to 1: each direction
  // wraps by its own count.
  for (const Case& c : {Case{0, 10, 2}, Case{0, 3, 3}, Case{0, 4, 0}, Case{0, -1, 3}, Case{2, 5, 1}}) {
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(video_.ImagePixels(spriteset.GetFrameImage(c.direction, c.frame))[0],
              FrameColor(c.direction, c.expected_frame));
  }
  // Directions without frames, or that the spriteset doesn't have, draw nothing.
  EXPECT_EQ(spriteset.GetFrameImage(1, 0), nullptr);
  EXPECT_EQ(spriteset.GetFrameImage(3, 0), nullptr);
  EXPECT_EQ(spriteset.GetFrameImage(7, 5), nullptr);
  EXPECT_EQ(spriteset.GetFrameImage(-1, 0), nullptr);
}

TEST_F(SpritesetTest, FailedLoadLeavesAnEmptySpritesetWithoutImages) {
  const int before = video_.LiveImages();
  SpritesetFixture too_wide = Version2({1, 1});
  too_wide.frame_width = 40000;  // more than the driver makes
  too_wide.frame_height = 1;
  // Both frames are rebuilt to match the header's 40000 x 1, so the pixel data fits the header and
  // the failure comes from making the images.
  too_wide.directions[0][0] = too_wide.directions[1][0] = SolidFrame(40000, 1, FrameColor(0, 0));
  std::vector<uint8_t> wrong_version = EncodeSpriteset(Version2({1}));
  wrong_version[4] = 9;

  Spriteset spriteset(video_.Table());
  for (const std::string& path :
       {Write("wide.rss", too_wide), dir_.Write("bad.rss", AsText(wrong_version)), dir_ / "missing.rss"}) {
    SCOPED_TRACE(path);
    // Loaded anew for each path, so every failure starts with four live images that the failed
    // load must give up too.
    ASSERT_TRUE(spriteset.Load(host::GameFiles(), Write("walk.rss", Version2({4}))));
    EXPECT_FALSE(spriteset.Load(host::GameFiles(), path));
    EXPECT_EQ(video_.LiveImages(), before);
    EXPECT_EQ(spriteset.GetDirectionCount(), 0);
    EXPECT_EQ(spriteset.GetFrameImage(0, 0), nullptr);
  }
}

// Moves the process into the temporary folder, because the cache finds its files relative to the
// current directory. The directory is shared by the whole process, so TearDown must put it back;
// it runs before dir_ is destroyed, so the folder is no longer current by then.
class SpritesetCacheTest : public SpritesetTest {
 protected:
  void SetUp() override {
    old_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  void TearDown() override { std::filesystem::current_path(old_directory_); }

  std::filesystem::path old_directory_;
};

TEST_F(SpritesetCacheTest, SharesBySameNameAndReleasesAtZero) {
  const int before = video_.LiveImages();
  SpritesetCache cache{video_.Table(), files_};
  Write("hero.rss", Version2({2}));
  Spriteset* first = cache.Load("hero.rss");
  ASSERT_NE(first, nullptr);
  std::filesystem::remove("spritesets/hero.rss");  // the second load must not need the file
  EXPECT_EQ(cache.Load("hero.rss"), first);
  EXPECT_EQ(cache.GetReferenceCount("hero.rss"), 2);
  // Two images for the two frames, not four: the second Load made none.
  EXPECT_EQ(video_.LiveImages(), before + 2);

  cache.Release(first);
  EXPECT_EQ(cache.GetReferenceCount("hero.rss"), 1);
  EXPECT_EQ(video_.LiveImages(), before + 2);
  cache.Release(first);
  EXPECT_EQ(cache.GetEntryCount(), 0);
  EXPECT_EQ(video_.LiveImages(), before);

  EXPECT_EQ(cache.Load("hero.rss"), nullptr);  // read again, and it is gone
  // Written with 3 frames instead of 2, so the count below proves that the new file was read and
  // no old entry came back.
  Write("hero.rss", Version2({3}));
  Spriteset* again = cache.Load("hero.rss");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetFrameCount(0), 3);
}

TEST_F(SpritesetCacheTest, NamesAreCaseSensitive) {
  SpritesetCache cache{video_.Table(), files_};
  Write("hero.rss", Version2({1}));
  Write("Hero.rss", Version2({2}));
  Spriteset* lower = cache.Load("hero.rss");
  Spriteset* upper = cache.Load("Hero.rss");
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(lower, upper);
  EXPECT_EQ(cache.GetEntryCount(), 2);
  // Hero.rss was written last with 2 frames, so the count ties this entry to that file.
  EXPECT_EQ(upper->GetFrameCount(0), 2);

  // A name in other letters than the file's still finds it, as its own entry.
  Spriteset* shouted = cache.Load("HERO.RSS");
  ASSERT_NE(shouted, nullptr);
  EXPECT_EQ(cache.GetEntryCount(), 3);
}

TEST_F(SpritesetCacheTest, FailedLoadKeepsNoEntry) {
  SpritesetCache cache{video_.Table(), files_};
  EXPECT_EQ(cache.Load("ghost.rss"), nullptr);
  EXPECT_EQ(cache.GetEntryCount(), 0);
  Write("ghost.rss", Version2({1}));
  // The earlier failure must not be remembered: the same name loads as soon as the file exists,
  // starting from one reference.
  EXPECT_NE(cache.Load("ghost.rss"), nullptr);
  EXPECT_EQ(cache.GetReferenceCount("ghost.rss"), 1);
}

TEST_F(SpritesetCacheTest, ReleaseKeepsTheOrderAndIgnoresStrangers) {
  SpritesetCache cache{video_.Table(), files_};
  for (const char* name : {"a.rss", "b.rss", "c.rss"}) Write(name, Version2({1}));
  Spriteset* a = cache.Load("a.rss");
  Spriteset* b = cache.Load("b.rss");
  Spriteset* c = cache.Load("c.rss");
  // Never loaded through the cache, so releasing it must not touch the three entries; neither must
  // a null pointer.
  Spriteset stranger(video_.Table());
  cache.Release(&stranger);
  cache.Release(nullptr);
  EXPECT_EQ(cache.GetEntryCount(), 3);
  // The middle entry goes, as this was its only reference. Its neighbours must still be found by
  // name with the pointers handed out before.
  cache.Release(b);
  EXPECT_EQ(cache.GetEntryCount(), 2);
  EXPECT_EQ(cache.Load("a.rss"), a);
  EXPECT_EQ(cache.Load("c.rss"), c);
}

// What scripts draw: one reference of the cache's own per name, however
// often asked, beside the references of the party and the map.
TEST_F(SpritesetCacheTest, KeptSpritesetsHoldOneReferenceUntilReleased) {
  const int before = video_.LiveImages();
  SpritesetCache cache{video_.Table(), files_};
  Write("hero.rss", Version2({2}));
  Write("cat.rss", Version2({1}));
  Spriteset* hero = cache.Load("hero.rss");
  EXPECT_EQ(cache.LoadKept("hero.rss"), hero);
  EXPECT_EQ(cache.LoadKept("hero.rss"), hero);
  // One reference from Load and one kept, although LoadKept was called twice.
  EXPECT_EQ(cache.GetReferenceCount("hero.rss"), 2);
  Spriteset* cat = cache.LoadKept("cat.rss");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cache.LoadKept("cat.rss"), cat);
  EXPECT_EQ(cache.GetReferenceCount("cat.rss"), 1);
  EXPECT_EQ(cache.LoadKept("ghost.rss"), nullptr);
  EXPECT_EQ(cache.GetEntryCount(), 2);

  cache.ReleaseKept();
  EXPECT_EQ(cache.GetReferenceCount("hero.rss"), 1);  // the party's is left
  EXPECT_EQ(cache.GetReferenceCount("cat.rss"), 0);
  // The cat's single image is freed, while the hero's two stay for the reference from Load.
  EXPECT_EQ(video_.LiveImages(), before + 2);
  cache.ReleaseKept();  // nothing more to drop
  EXPECT_EQ(cache.GetReferenceCount("hero.rss"), 1);
  EXPECT_EQ(cache.LoadKept("hero.rss"), hero);  // kept anew
  EXPECT_EQ(cache.GetReferenceCount("hero.rss"), 2);
}

TEST_F(SpritesetCacheTest, DestroyingTheCacheReleasesEverything) {
  const int before = video_.LiveImages();
  {
    SpritesetCache cache{video_.Table(), files_};
    Write("a.rss", Version2({2}));
    Write("b.rss", Version2({1, 1}));
    // Never released: a.rss holds two references and b.rss one when the scope ends, and the
    // destructor must free the images regardless. Sharing makes it 2 images for a.rss and 1 + 1
    // for b.rss, 4 in all.
    cache.Load("a.rss");
    cache.Load("a.rss");
    cache.Load("b.rss");
    EXPECT_EQ(video_.LiveImages(), before + 4);
  }
  EXPECT_EQ(video_.LiveImages(), before);
}

}  // namespace
}  // namespace talvon
