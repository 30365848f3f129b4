// The functions that hand scripts objects, and the cells of the current map.
#include <string>
#include <vector>

#include "ScriptTest.h"
#include "engine/SaveFile.h"
#include "platform/VideoDriver.h"
#include "platform/host/GameFiles.h"
#include "resources/Map.h"
#include "support/Events.h"
#include "support/MapWriter.h"
#include "support/RecordingDriver.h"

namespace talvon::test {
namespace {

// Checks the functions that return images, surfaces and save files, and the map cell functions,
// from both sides: what the script sees, and what reached the fake engine and the recording video
// driver. A test puts the image, file or map to hand out into engine_, evaluates script code, then
// compares the recorded calls, the pixels or the ending message. Objects belong to the script's
// context, so resetting script_ is how tests make it release them. LibraryMapTest adds a small
// two-layer map to the same setup.
class LibraryObjectsTest : public ScriptTest {
 protected:
  void SetUp() override {
    StartEvents(platform_.window);
    ASSERT_TRUE(video_.Load());
    script_ = Load("");
    ASSERT_TRUE(loaded_);
  }

  std::string Eval(const std::string& code) { return EvalText(*script_, code); }
  // The marker is a global set before the statements run, so a later Eval of after still tells
  // whether execution got past the call under test.
  std::string Run(const std::string& statements) { return Eval("var after = 'not run'; " + statements); }

  // Declared before script_ and so destroyed after it: the script's images are freed while their
  // driver still exists.
  RecordingScreen video_{platform_};
  ScriptContextPtr script_;
};

TEST_F(LibraryObjectsTest, LoadImageOfAMissingFileEndsTheGameNamingItAsTheScriptDid) {
  EXPECT_EQ(Run("LoadImage('Hero.PNG'); after = 'ran'"), "<threw>");
  EXPECT_EQ(Eval("after"), "not run");
  EXPECT_EQ(engine_.calls, std::vector<std::string>{"LoadImage(Hero.PNG)"});
  EXPECT_EQ(engine_.ending.Message(), "Error: Could not load image 'Hero.PNG'");  // replaces the engine's own
  EXPECT_EQ(engine_.exitMessageCount, 2);
  // The throw ends the game and is not a script error, so the context must have none recorded
  // although Eval saw "<threw>".
  EXPECT_FALSE(script_->HasError());
}

TEST_F(LibraryObjectsTest, ImagesFromLoadImageAndGrabImageBlitAndAreFreedWithTheScript) {
  const int before = video_.LiveImages();
  const std::vector<RGBA> red(4, RGBA{255, 0, 0, 255});
  engine_.image = platform_.screen.Video().CreateImage(2, 2, red.data());
  EXPECT_EQ(Eval("var loaded = LoadImage('hero.png'); loaded.blit(5, 6); typeof loaded"), "object");
  // The 2 by 2 image drawn at (5, 6) has its far corner at (6, 7). The grab below takes its top
  // row, which drawn at (0, 0) reaches (1, 0).
  EXPECT_EQ(video_.Pixel(6, 7), (RGBA{255, 0, 0, 255}));
  EXPECT_EQ(Eval("var grabbed = GrabImage(5, 6, 2, 1); grabbed.blit(0, 0); grabbed.mine = 1; grabbed.mine"), "1");
  const std::vector<long long> grab = video_.CallsNamed("GrabImage").at(0).args;
  EXPECT_EQ(std::vector<long long>(grab.begin(), grab.begin() + 4), (std::vector<long long>{5, 6, 2, 1}));
  EXPECT_EQ(video_.Pixel(1, 0), (RGBA{255, 0, 0, 255}));
  // One image is the loaded one, which the script now owns, and the other is the grab. Both must
  // go when the context does.
  EXPECT_EQ(video_.LiveImages(), before + 2);
  script_.reset();
  EXPECT_EQ(video_.LiveImages(), before);
}

TEST_F(LibraryObjectsTest, AGrabTheDriverCannotMakeGivesAnImageThatDrawsNothing) {
  EXPECT_EQ(Run("var nothing = GrabImage(0, 0, -4, 0); nothing.blit(0, 0); after = typeof nothing; after"), "object");
  // The failed grab must be noticed before the driver is called, not left for the driver to
  // ignore.
  EXPECT_EQ(video_.CountNamed("BlitImage"), 0u);
  EXPECT_FALSE(script_->HasError());
}

TEST_F(LibraryObjectsTest, CreateSurfaceMakesASurfaceOfThatSize) {
  EXPECT_EQ(Eval("var s = CreateSurface(3, '2'); s.setPixel(2, 1); s.blit(10, 10); typeof s.createImage"), "function");
  // The text '2' is converted to the height 2. The surface's far corner (2, 1), set without a
  // colour, must land opaque white at (12, 11).
  EXPECT_EQ(video_.CallsNamed("DirectBlit").at(0).args, (std::vector<long long>{10, 10, 3, 2, kBlitAlpha}));
  EXPECT_EQ(video_.Pixel(12, 11), kOpaqueWhite);
  EXPECT_EQ(Eval("CreateSurface(-1, 5).blit(0, 0); 'went on'"), "went on");
}

// No catch block sees it, and nothing after it runs.
TEST_F(LibraryObjectsTest, ASurfaceTooLargeToMakeStopsTheScriptAsOutOfMemory) {
  EXPECT_EQ(Run("var caught = false;\n"
                "try { CreateSurface(100000, 100000); } catch (e) { caught = true; }\n"
                "after = 'ran'"),
            "<threw>");
  EXPECT_EQ(Eval("String(caught) + ' ' + after"), "false not run");
  EXPECT_EQ(script_->Error().message, "out of memory");
  EXPECT_EQ(script_->Error().lineNumber, 2);
}

TEST_F(LibraryObjectsTest, OpenFileOfANameTheEngineRefusesEndsTheGameNamingIt) {
  const struct {
    const char* literal;  // as the script writes it
    const char* name;
  } cases[] = {{"'../../x'", "../../x"}, {"'a/b'", "a/b"}, {"'a\\\\b'", "a\\b"}, {"'/etc/passwd'", "/etc/passwd"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine is shared by the cases, so the earlier call must be dropped before the list is
    // compared. The recorded name shows that the library passes it on unaltered and leaves the
    // refusal to the engine.
    engine_.calls.clear();
    EXPECT_EQ(Run(std::string("OpenFile(") + c.literal + "); after = 'ran'"), "<threw>");
    EXPECT_EQ(Eval("after"), "not run");
    EXPECT_EQ(engine_.calls, std::vector<std::string>{std::string("OpenFile(") + c.name + ")"});
    EXPECT_EQ(engine_.ending.Message(), std::string("Error: Could not open file '") + c.name + "'");
  }
  EXPECT_FALSE(script_->HasError());
}

TEST_F(LibraryObjectsTest, OpenFileWrapsTheEnginesSaveFileUntilTheScriptEnds) {
  TempDir game;
  ASSERT_TRUE(platform_.directories.Enter(game.Path()));
  const std::unique_ptr<SaveFile> save = SaveFile::Open(platform_.files, platform_.clock, "progress.sav");
  // The test keeps ownership of the file and the engine only lends it to the script.
  engine_.file = save.get();
  // The value comes back as a number: text would have given '121' instead of 13.
  EXPECT_EQ(Eval("var f = OpenFile('progress.sav'); f.write('gold', 12); f.read('gold', 0) + 1"), "13");
  EXPECT_EQ(engine_.calls, std::vector<std::string>{"OpenFile(progress.sav)"});
  // The save is a local and script_ a member, which would outlive it. Resetting here lets the
  // script close the file while it still exists.
  script_.reset();
  EXPECT_EQ(engine_.calls.back(), "CloseFile()");
  platform_.directories.Leave();
}

// Older scripts construct objects with `new`; it gives what the plain call gives.
TEST_F(LibraryObjectsTest, ObjectMakersWorkWithNew) {
  TempDir game;
  ASSERT_TRUE(platform_.directories.Enter(game.Path()));
  const std::unique_ptr<SaveFile> save = SaveFile::Open(platform_.files, platform_.clock, "slot");
  engine_.file = save.get();
  const std::vector<RGBA> red(4, RGBA{255, 0, 0, 255});
  engine_.image = platform_.screen.Video().CreateImage(2, 2, red.data());
  EXPECT_EQ(Eval("var made = [new LoadImage('hero.png'), new GrabImage(0, 0, 1, 1), new CreateSurface(2, 2),"
                 " new OpenFile('slot')]; made[0].blit(4, 4); made.join()"),
            "[object image],[object image],[object surface],[object file]");
  EXPECT_EQ(video_.Pixel(5, 5), (RGBA{255, 0, 0, 255}));
  // The same prototype both ways means that new adds no wrapper of its own around the result.
  EXPECT_EQ(Eval("Object.getPrototypeOf(new CreateSurface(1, 1)) === Object.getPrototypeOf(CreateSurface(1, 1))"),
            "true");
  EXPECT_FALSE(script_->HasError());
  script_.reset();
  platform_.directories.Leave();
}

class LibraryMapTest : public LibraryObjectsTest {
 protected:
  void SetUp() override {
    LibraryObjectsTest::SetUp();
    MapFixture fixture;
    fixture.tileset.tiles = {SolidTile(16, 16, kOpaqueWhite), SolidTile(16, 16, kOpaqueBlack)};
    // The layers differ in size on purpose: column 2 exists in layer 0 but not in layer 1, so a
    // check against the wrong layer's size would show.
    fixture.layers = {FilledLayer(4, 3, 1), FilledLayer(2, 2, 0)};
    const std::vector<uint8_t> bytes = EncodeMap(fixture);
    ASSERT_TRUE(map_.Load(host::GameFiles(), files_.Write("town.rmp", std::string(bytes.begin(), bytes.end()))));
    engine_.map = &map_;
  }

  // Returns a copy, row by row, which can serve as a snapshot to compare after later writes.
  std::vector<int32_t> Cells(int layer) const { return map_.GetLayer(layer)->GetCells(); }

  TempDir files_;
  Map map_{platform_.screen.Video()};
};

TEST_F(LibraryMapTest, GetTileReadsWhatSetTileWrote) {
  EXPECT_EQ(Eval("GetTile(3, 2, 0)"), "1");
  EXPECT_EQ(Eval("String(SetTile(3, 2, 0, 7)) + ' ' + GetTile(3, 2, 0)"), "undefined 7");
  EXPECT_EQ(map_.GetLayer(0)->GetTile(3, 2), 7);
  EXPECT_EQ(Eval("SetTile(1, 1, 1, -5); SetTile(0, 0, 1, 1073741824); GetTile(1, 1, 1) + ' ' + GetTile(0, 0, 1)"),
            "-5 -1073741824");  // results are 31-bit integers
  // The cell holds the full 1073741824, since only GetTile's result is cut to 31 bits. Cell (1, 1)
  // of the 2 by 2 layer is index 1 * 2 + 1 = 3.
  EXPECT_EQ(Cells(1), (std::vector<int32_t>{1073741824, 0, 0, -5}));
}

TEST_F(LibraryMapTest, CellsOutsideTheMapReadAsMinusOneAndIgnoreWrites) {
  const std::vector<int32_t> ground = Cells(0), top = Cells(1);
  // The bounds must be checked per axis before an index is made: (4, 0) in the 4-wide layer would
  // otherwise be index 4, the first cell of the next row. The largest pair would overflow a 32-bit
  // index.
  for (const char* cell :
       {"4, 0, 0", "0, 3, 0", "-1, 0, 0", "0, -1, 0", "2, 0, 1", "0, 0, 2", "0, 0, -1", "2147483647, 2147483647, 0"}) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(Eval(std::string("SetTile(") + cell + ", 9); GetTile(" + cell + ")"), "-1");
  }
  EXPECT_EQ(Cells(0), ground);
  EXPECT_EQ(Cells(1), top);

  engine_.map = nullptr;  // no map loaded
  EXPECT_EQ(Eval("SetTile(0, 0, 0, 9); GetTile(0, 0, 0) + ' went on'"), "-1 went on");
  EXPECT_EQ(Cells(0), ground);
  EXPECT_FALSE(script_->HasError());
}

}  // namespace
}  // namespace talvon::test
