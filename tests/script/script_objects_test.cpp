// The image, surface and file objects, driven from scripts. The library's
// creating functions are stood in for by entries of the tests that make
// their objects as they do: NewImage(w, h) (an opaque red driver image),
// NewSurface(w, h) and NewFile(name).
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <js/PropertyAndElement.h>

#include "ScriptTest.h"
#include "engine/OpenSaveFiles.h"
#include "platform/VideoDriver.h"
#include "script/FileObject.h"
#include "script/FunctionLibrary.h"
#include "script/ImageObject.h"
#include "script/LibraryAdapter.h"
#include "script/SurfaceObject.h"
#include "support/RecordingDriver.h"

namespace talvon::test {
namespace {

// The three opaque colours the tests compare frame pixels with. White doubles as the colour of a
// new surface's pen, and black marks a place where nothing was drawn.
constexpr RGBA kRed{255, 0, 0, 255};
constexpr RGBA kWhite{255, 255, 255, 255};
constexpr RGBA kBlack{0, 0, 0, 255};  // the recording driver's empty frame

// Save files as the game engine keeps them (OpenSaveFiles), counting the
// objects that hand theirs back.
class SavingEngine : public FakeEngine {
 public:
  explicit SavingEngine(const Platform& platform) : files(platform.files, platform.clock) {}
  SaveFile* OpenFile(const std::string& name) override { return files.Open(name); }
  void CloseFile(SaveFile* file) override {
    files.Close(file);
    ++closed;
  }

  OpenSaveFiles files;
  // Counts the files written and freed, which lets a test see that a finaliser ran without looking
  // at the disk.
  int closed = 0;
};

// The library's makers of objects stood in for by entries of the tests.
void NewImage(library::Call& call) {
  std::vector<RGBA> pixels(static_cast<size_t>(call.Int(0)) * call.Int(1), kRed);
  const VideoDriver& video = call.Script().GetPlatform().screen.Video();
  library::ReturnImage(call, video.CreateImage(call.Int(0), call.Int(1), pixels.data()));
}
void NewSurface(library::Call& call) { library::ReturnSurface(call, call.Int(0), call.Int(1)); }
void NewFile(library::Call& call) { library::ReturnFile(call, call.Engine().OpenFile(call.Text(0))); }

using library::Kind;
using library::LibraryFunction;
const LibraryFunction kMakers[] = {library::Function("NewImage", NewImage, Kind::kInt, Kind::kInt),
                                   library::Function("NewSurface", NewSurface, Kind::kInt, Kind::kInt),
                                   library::Function("NewFile", NewFile, Kind::kText)};

class ScriptObjectsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(video_.Load());
    ASSERT_TRUE(platform_.directories.Enter(game_.Path()));
  }
  void TearDown() override { platform_.directories.Leave(); }

  // Loads the source for the saving engine, then adds the test natives.
  ScriptContextPtr LoadWithNatives(const std::string& source = "") {
    ScriptContextPtr script = LoadFor(files_, source);
    JSContext* cx = scripts_.Context();
    JSAutoRealm realm(cx, script->Global());
    JS::RootedObject global(cx, script->Global());
    for (const LibraryFunction& maker : kMakers) EXPECT_TRUE(DefineLibraryFunction(cx, global, maker));
    return script;
  }

  // The stored text of a key of an open save file, "wide:" before wide text.
  std::string Stored(const std::string& file, const std::string& key) {
    SaveFile* open = files_.files.Open(file);
    const ConfigEntry* entry = open->GetConfig().FindText("", ConfigText{key, false});
    const std::string text = entry ? (entry->wide_value ? "wide:" : "") + entry->value : "<absent>";
    files_.files.Close(open);
    return text;
  }

  RecordingScreen video_{platform_};
  TempDir game_;                   // the game's directory, where save/ is made
  SavingEngine files_{platform_};  // the engine of LoadWithNatives's scripts
};

TEST_F(ScriptObjectsTest, TooFewArgumentsStopTheScriptWithTheMethodsMessage) {
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"image.blit(0)", "tlImageBlit called with less than 2 parameters"},
      {"image.blitPart(0, 0, 0, 0, 5)", "tlImageBlitPart called with less than 6 parameters"},
      {"surface.blit(0)", "tlSurfaceBlit called with less than 2 parameters"},
      {"surface.setPenColor()", "tlSurfaceSetPenColor called with less than 1 parameters"},
      {"surface.setBrushColor()", "tlSurfaceSetBrushColor called with less than 1 parameters"},
      {"surface.setPixel(0)", "tlSurfaceSetPixel called with less than 2 parameters"},
      {"surface.line(0, 0, 1)", "tlSurfaceLine called with less than 4 parameters"},
      {"surface.circle(5, 5)", "tlSurfaceCircle called with less than 3 parameters"},
      {"surface.rectangle(0, 0, 1)", "tlSurfaceRectangle called with less than 4 parameters"},
      {"file.write('key')", "tlFileWrite called with less than 2 parameters"},
      {"file.read('key')", "tlFileRead called with less than 2 parameters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ScriptContextPtr script = LoadWithNatives();
    EvalText(*script,
             "var image = NewImage(2, 2), surface = NewSurface(8, 8), file = NewFile('args');"
             "var after = 'not run'");
    // A stop is not an exception: the catch does not run either.
    EXPECT_EQ(EvalText(*script, std::string("try { ") + c.call + "; after = 'ran' } catch (e) { after = 'caught' }"),
              "<threw>");
    EXPECT_EQ(EvalText(*script, "after"), "not run");
    EXPECT_TRUE(script->HasError());
    EXPECT_EQ(script->Error().message, c.message);
  }
  EXPECT_EQ(video_.CountNamed("BlitImage") + video_.CountNamed("DirectBlit"), 0u);
}

TEST_F(ScriptObjectsTest, MethodsAreSharedByEachKindInOrderWithTheirArities) {
  ScriptContextPtr script = LoadWithNatives();
  const char* list =
      "var o = %s, p = Object.getPrototypeOf(o);"
      "Object.getOwnPropertyNames(p).map(function (k) { return k + p[k].length }).join(' ')";
  auto listing = [&](const std::string& maker) {
    std::string code = list;
    code.replace(code.find("%s"), 2, maker);
    return EvalText(*script, code);
  };
  EXPECT_EQ(listing("NewImage(1, 1)"), "blit2 blitPart6");
  EXPECT_EQ(listing("NewSurface(1, 1)"),
            "blit2 createImage0 setPenColor1 setBrushColor1 setPixel2 line4 circle3 rectangle4");
  EXPECT_EQ(listing("NewFile('order')"), "write2 read2");
  EXPECT_EQ(EvalText(*script, "var s = NewSurface(1, 1); s.mine = 5; s.mine + ' ' + typeof s.createImage().blit"),
            "5 function");
  EXPECT_EQ(EvalText(*script, "Object.getPrototypeOf(NewSurface(1, 1)) === Object.getPrototypeOf(NewSurface(2, 2))"),
            "true");
  EXPECT_EQ(
      EvalText(*script, "[NewImage(1, 1), NewSurface(1, 1), NewSurface(1, 1).createImage(), NewFile('o')].join()"),
      "[object image],[object surface],[object image],[object file]");
  // The prototype is no object of its kind: its methods do nothing.
  EXPECT_EQ(EvalText(*script, "var p = Object.getPrototypeOf(NewSurface(1, 1)); p.setPixel(0, 0); p.blit(0, 0)"),
            "undefined");
  EXPECT_FALSE(script->HasError());
}

TEST_F(ScriptObjectsTest, AMethodOnAnObjectOfAnotherKindDoesNothingAndTheScriptGoesOn) {
  ScriptContextPtr script = LoadWithNatives();
  EXPECT_EQ(EvalText(*script,
                     "var image = NewImage(2, 2), surface = NewSurface(4, 4), file = NewFile('kinds');"
                     "image.blit.call(surface, 0, 0); surface.blit.call(image, 0, 0);"
                     "surface.setPixel.call({}, 0, 0); var made = surface.createImage.call(7);"
                     "file.write.call(surface, 'k', 1); var got = file.read.call(image, 'k', 0);"
                     "var detached = image.blit; detached(0, 0);"
                     "String(made) + ' ' + String(got)"),
            "undefined undefined");
  EXPECT_FALSE(script->HasError());
  EXPECT_EQ(video_.CountNamed("BlitImage") + video_.CountNamed("DirectBlit"), 0u);
  EXPECT_EQ(Stored("kinds", "k"), "<absent>");
}

// Every method of every type, called on what is no object of its type (its
// prototype, another type's object, a plain object, nothing): undefined, and
// the script goes on with nothing drawn, written or shown.
TEST_F(ScriptObjectsTest, EveryMethodOnWhatIsNotItsObjectDoesNothing) {
  const std::map<std::string, std::string> makers = {
      {"image", "NewImage(1, 1)"}, {"surface", "NewSurface(1, 1)"}, {"file", "NewFile('k')"}, {"menu", "Menu()"}};
  ScriptContextPtr script = LoadWithNatives();
  int called = 0;
  for (size_t t = 0; t < kObjectTypes.size(); ++t) {
    const LibraryObject& type = kObjectTypes[t];
    const std::string own = makers.at(type.name);
    const std::string other = makers.at(kObjectTypes[(t + 1) % kObjectTypes.size()].name);
    for (const LibraryFunction& method : type) {
      std::string arguments;
      for (unsigned i = 0; i < method.arity; ++i) arguments += ", 0";
      for (const std::string& receiver :
           {"Object.getPrototypeOf(" + own + ")", other, std::string("{}"), std::string("undefined")}) {
        const std::string call = own + "." + method.name + ".call(" + receiver + arguments + ")";
        SCOPED_TRACE(call);
        EXPECT_EQ(EvalText(*script, "String(" + call + ")"), "undefined");
        ++called;
      }
    }
  }
  EXPECT_EQ(called, 4 * 16);
  EXPECT_FALSE(script->HasError());
  EXPECT_EQ(files_.exitMessageCount, 0);
  EXPECT_EQ(video_.CountNamed("BlitImage") + video_.CountNamed("DirectBlit") + video_.CountNamed("FlipScreen"), 0u);
  EXPECT_EQ(Stored("k", "0"), "<absent>");
}

// A late frame skips the driver call altogether and the script sees no difference, as blit returns
// undefined either way. The 2 x 2 image at (3, 4) covers x 3 to 4 and y 4 to 5, so (4, 5) is its
// last pixel and (5, 5) lies just outside.
TEST_F(ScriptObjectsTest, ImageBlitDrawsOnlyWhileTheFrameIsOnTime) {
  ScriptContextPtr script = LoadWithNatives();
  EvalText(*script, "var image = NewImage(2, 2)");
  script->Pacing().frameOnTime = false;
  EXPECT_EQ(EvalText(*script, "image.blit(3, 4)"), "undefined");
  EXPECT_EQ(video_.CountNamed("BlitImage"), 0u);
  EXPECT_EQ(video_.Pixel(3, 4), kBlack);
  script->Pacing().frameOnTime = true;
  EvalText(*script, "image.blit(3, 4)");
  EXPECT_EQ(video_.CountNamed("BlitImage"), 1u);
  EXPECT_EQ(video_.Pixel(3, 4), kRed);
  EXPECT_EQ(video_.Pixel(4, 5), kRed);
  EXPECT_EQ(video_.Pixel(5, 5), kBlack);
}

TEST_F(ScriptObjectsTest, FinalisersFreeImagesAndWriteFiles) {
  const int before = video_.LiveImages();
  ScriptContextPtr script = LoadWithNatives();
  EvalText(*script,
           "var kept = NewImage(1, 1), s = NewSurface(2, 2); s.createImage(); NewImage(3, 3);"
           "NewFile('dropped'); var f = NewFile('kept')");
  EXPECT_EQ(video_.LiveImages(), before + 3);
  JS_GC(scripts_.Context());
  EXPECT_EQ(video_.LiveImages(), before + 1);
  EXPECT_EQ(files_.closed, 1);
  script.reset();
  EXPECT_EQ(video_.LiveImages(), before);
  EXPECT_EQ(files_.closed, 2);
}

// A file object the collector finalises only once its engine has no script
// on the host (another engine's script there counts for nothing) leaves the
// file alone: it is that engine's, which has written and freed it.
TEST_F(ScriptObjectsTest, AFileOutlivingItsEnginesScriptsIsLeftToTheEngine) {
  ScriptContextPtr other = Load("var x = 1");
  ScriptContextPtr script = LoadWithNatives();
  JSContext* cx = scripts_.Context();
  JS::PersistentRootedObject kept(cx);
  {
    JSAutoRealm realm(cx, script->Global());
    JS::RootedValue file(cx);
    ASSERT_TRUE(Evaluate(cx, "NewFile('kept')", &file));
    kept = &file.toObject();
  }
  script.reset();
  EXPECT_EQ(files_.closed, 0);
  kept = nullptr;
  JS_GC(cx);
  EXPECT_EQ(files_.closed, 0);
  EXPECT_EQ(engine_.calls, std::vector<std::string>{});
}

TEST_F(ScriptObjectsTest, SurfaceDrawingShowsOnlyWhenBlitted) {
  ScriptContextPtr script = LoadWithNatives();
  EvalText(*script, "var s = NewSurface(12, 12); s.blit(0, 0)");
  EXPECT_EQ(video_.CountNamed("DirectBlit"), 1u);
  // The blit did reach the driver, as the count shows, but a new surface is transparent throughout
  // and leaves the frame as it was.
  EXPECT_EQ(video_.FramePixels(), std::vector<RGBA>(320 * 240, kBlack));  // all transparent

  EvalText(*script, "s.setPenColor({red: 255, green: 0, blue: 0, alpha: 255}); s.setPixel(0, 0)");
  EXPECT_EQ(video_.Pixel(0, 0), kBlack);  // not shown until blitted
  // The surface's pixel (0, 0) lands at the blit position. Its neighbours stay black because the
  // rest of the surface is still transparent.
  EvalText(*script, "s.blit(100, 50)");
  EXPECT_EQ(video_.Pixel(100, 50), kRed);
  EXPECT_EQ(video_.Pixel(101, 50), kBlack);
  EXPECT_EQ(video_.Pixel(100, 51), kBlack);
}

// Unlike image.blit, a surface is drawn even when the frame is late. The pixel is white because no
// pen colour was set.
TEST_F(ScriptObjectsTest, SurfaceBlitIgnoresFramePacing) {
  ScriptContextPtr script = LoadWithNatives();
  script->Pacing().frameOnTime = false;
  EvalText(*script, "var s = NewSurface(1, 1); s.setPixel(0, 0); s.blit(7, 7)");
  EXPECT_EQ(video_.Pixel(7, 7), kWhite);
}

TEST_F(ScriptObjectsTest, RectangleWithDefaultColoursIsAWhiteOutlineAroundATransparentInside) {
  ScriptContextPtr script = LoadWithNatives();
  EvalText(*script, "var s = NewSurface(12, 12); s.rectangle(0, 0, 9, 9); s.blit(0, 0)");
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Both corners are part of the rectangle, so (0, 0, 9, 9) is 10 pixels wide and high. The
      // surface is 12 wide to catch drawing past the edge: (9, 5) is outline, (5, 5) is the
      // transparent inside and (10, 0) lies beyond.
      const bool outline = x <= 9 && y <= 9 && (x == 0 || x == 9 || y == 0 || y == 9);
      EXPECT_EQ(video_.Pixel(x, y), outline ? kWhite : kBlack) << x << ", " << y;
    }
  }
}

TEST_F(ScriptObjectsTest, CircleAndLineUseThePenAndTheBrush) {
  ScriptContextPtr script = LoadWithNatives();
  EvalText(*script,
           "var s = NewSurface(20, 20);"
           "s.setBrushColor({red: 255, green: 0, blue: 0, alpha: 255}); s.circle(10, 10, 5);"
           "s.setPenColor({red: 0, green: 0, blue: 255, alpha: 255}); s.line(0, 19, 19, 19);"
           "s.blit(0, 0)");
  EXPECT_EQ(video_.Pixel(5, 10), kWhite);  // outline: the default pen
  EXPECT_EQ(video_.Pixel(15, 10), kWhite);
  EXPECT_EQ(video_.Pixel(10, 10), kRed);  // inside: the brush
  EXPECT_EQ(video_.Pixel(0, 0), kBlack);  // outside: untouched
  EXPECT_EQ(video_.Pixel(7, 19), (RGBA{0, 0, 255, 255}));
}

// Arguments at the ends of the int range draw at once what the 4 x 4
// surface shows; a number beyond the range converts to 0. Each case's
// A row of four pixels, red, green, blue, white, made an image; each case
// blits a part of it at (10, 5) and the row from x 8 to 14 is read back:
// 'R', 'G', 'B', 'W', or '.' where nothing was drawn.
TEST_F(ScriptObjectsTest, BlitPartDrawsOnlyThePartThatLiesInTheImage) {
  const struct {
    const char* part;  // sx, sy, width, height
    const char* row;
  } cases[] = {
      {"1, 0, 2, 1", "..GB..."},
      {"0, 0, 4, 1", "..RGBW."},
      {"2, 0, 5, 3", "..BW..."},   // reaching past the image's right and bottom
      {"-1, 0, 3, 1", "...RG.."},  // beginning left of it
      {"0, 1, 4, 1", "......."},   // below it
      {"0, 0, 0, 1", "......."},
      {"0, 0, 4, -1", "......."},
      {"-2147483648, 0, 2147483647, 1", "......."},
      {"2147483647, -2147483648, 4, 2147483647", "......."},
  };
  ScriptContextPtr script = LoadWithNatives();
  EvalText(*script,
           "var s = NewSurface(4, 1), colours = [[255, 0, 0], [0, 255, 0], [0, 0, 255], [255, 255, 255]];"
           "colours.forEach(function (c, x) { s.setPenColor({red: c[0], green: c[1], blue: c[2], alpha: 255});"
           "                                  s.setPixel(x, 0); });"
           "var image = s.createImage()");
  platform_.screen.Video().SetClippingRectangle(0, 0, 300, 200);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    platform_.screen.Video().ApplyColorMask(kBlack);
    EXPECT_EQ(EvalText(*script, std::string("image.blitPart(10, 5, ") + c.part + ")"), "undefined");
    std::string row;
    for (int x = 8; x < 15; ++x) {
      const RGBA p = video_.Pixel(x, 5);
      row += p == kRed                   ? 'R'
             : p == RGBA{0, 255, 0, 255} ? 'G'
             : p == RGBA{0, 0, 255, 255} ? 'B'
             : p == kWhite               ? 'W'
                                         : '.';
    }
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(video_.Pixel(11, 4), kBlack);
    EXPECT_EQ(video_.Pixel(11, 6), kBlack);
    int x = 0, y = 0, width = 0, height = 0;  // the clip is given back
    platform_.screen.Video().GetClippingRectangle(&x, &y, &width, &height);
    EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({0, 0, 300, 200}));
  }
  // Within the caller's clip only, and not while the frame is late.
  platform_.screen.Video().ApplyColorMask(kBlack);
  platform_.screen.Video().SetClippingRectangle(0, 0, 12, 200);
  EvalText(*script, "image.blitPart(10, 5, 0, 0, 4, 1)");
  EXPECT_EQ(video_.Pixel(11, 5), RGBA({0, 255, 0, 255}));
  EXPECT_EQ(video_.Pixel(12, 5), kBlack);
  platform_.screen.Video().SetClippingRectangle(0, 0, 320, 240);
  script->Pacing().frameOnTime = false;
  EvalText(*script, "image.blitPart(20, 5, 0, 0, 4, 1)");
  EXPECT_EQ(video_.Pixel(20, 5), kBlack);
  EXPECT_FALSE(script->HasError());
}

// surface is blitted 8 pixels right of the one before.
TEST_F(ScriptObjectsTest, SurfaceDrawingAtTheEndsOfTheIntRange) {
  struct Case {
    const char* drawing;
    std::vector<std::string> picture;  // 'o' the white pen, '#' the red brush, '.' untouched
  };
  const std::vector<std::string> brush(4, "####"), untouched(4, "....");
  const Case cases[] = {
      {"s.circle(0, 0, 2147483647)", brush},
      {"s.circle(1, 2147483647, 2147483647)", {"oooo", "####", "####", "####"}},
      {"s.circle(0, 0, 2147483648)", {"##..", "....", "....", "...."}},
      {"s.circle(-2147483648, -2147483648, 2147483647)", untouched},
      {"s.line(-2147483648, 0, 2147483647, 1)", {"....", "oooo", "....", "...."}},
      {"s.rectangle(-2147483648, -2147483648, 2147483647, 2147483647)", brush},
      {"s.setPixel(-2147483648, 2147483647); s.rectangle(2147483647, 0, 2147483647, 3)", untouched},
  };
  ScriptContextPtr script = LoadWithNatives();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EvalText(*script,
             std::string("var s = NewSurface(4, 4); s.setBrushColor({red: 255, green: 0, blue: 0, alpha: 255});") +
                 c.drawing + "; s.blit(" + std::to_string(8 * i) + ", 0); s.blit(-2147483648, 2147483647)");
    std::vector<std::string> picture(4, std::string(4, '?'));
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        const RGBA pixel = video_.Pixel(static_cast<int>(8 * i) + x, y);
        picture[y][x] = pixel == kWhite ? 'o' : pixel == kRed ? '#' : pixel == kBlack ? '.' : '?';
      }
    }
    EXPECT_EQ(picture, c.picture) << c.drawing;
  }
  EXPECT_FALSE(script->HasError());
}

// The surface is painted green after the copy is made. Red at (0, 0) and nothing at (1, 0) show
// that the image shares no pixels with it; the surface itself is never blitted.
TEST_F(ScriptObjectsTest, CreateImageCopiesThePixelsAsTheyAreThen) {
  ScriptContextPtr script = LoadWithNatives();
  EvalText(*script,
           "var s = NewSurface(2, 1);"
           "s.setPenColor({red: 255, green: 0, blue: 0, alpha: 255}); s.setPixel(0, 0);"
           "var image = s.createImage();"
           "s.setPenColor({red: 0, green: 255, blue: 0, alpha: 255}); s.setPixel(0, 0); s.setPixel(1, 0);"
           "image.blit(0, 0)");
  EXPECT_EQ(video_.Pixel(0, 0), kRed);
  EXPECT_EQ(video_.Pixel(1, 0), kBlack);
}

TEST_F(ScriptObjectsTest, HostileSurfaceSizes) {
  ScriptContextPtr script = LoadWithNatives(
      "function huge() { NewSurface(100000, 100000); }\n"
      "function overflowing() { NewSurface(65536, 65536); }\n");
  // Negative sizes make an empty surface: every method works and draws nothing.
  EXPECT_EQ(EvalText(*script,
                     "var s = NewSurface(-5, 10); s.setPixel(0, 0); s.rectangle(-9, -9, 9, 9);"
                     "s.circle(0, 0, 100); s.line(0, 0, 50, 50); s.blit(0, 0);"
                     "var i = s.createImage(); i.blit(0, 0); typeof i"),
            "object");
  EXPECT_FALSE(script->HasError());
  EXPECT_EQ(video_.FramePixels(), std::vector<RGBA>(320 * 240, kBlack));
  // Too large to allocate: the script ends with an out-of-memory error.
  for (const char* function : {"huge", "overflowing"}) {
    // The product 65536 x 65536 is 2^32, which a 32-bit count would wrap to 0 and take for an
    // empty surface. 100000 x 100000 does not wrap to 0, so the two sizes test different mistakes.
    SCOPED_TRACE(function);
    // Each size gets its own context, because running out of memory ends the script that did it.
    ScriptContextPtr other = LoadWithNatives(
        "function huge() { NewSurface(100000, 100000); }\n"
        "function overflowing() { NewSurface(65536, 65536); }\n");
    other->CallFunction(function);
    EXPECT_TRUE(other->HasError());
    EXPECT_NE(other->Error().message.find("out of memory"), std::string::npos) << other->Error().message;
  }
}

TEST_F(ScriptObjectsTest, FileValuesAreTypedByTheScriptValue) {
  ScriptContextPtr script = LoadWithNatives();
  EvalText(*script, "var f = NewFile('typed')");
  const struct {
    std::string value;
    std::string stored;
  } writes[] = {
      {"12", "12"},
      {"-1073741824", "-1073741824"},
      {"1073741824", "1073741824.000000"},  // beyond script integers
      {"1.5", "1.500000"},
      {"2.5", "2.500000"},
      {"true", "1"},
      {"false", "0"},
      {"undefined", "undefined"},
      {"null", "null"},
      {"'text'", "text"},
      {"'caf\\xe9'", "caf\xe9"},                     // 8-bit text keeps its bytes
      {"'\\u00e2\\u0082\\u00ac'", "\xe2\x82\xac"},   // even when they look like UTF-8
      {"'5 \\u20ac'", "wide:5 \xe2\x82\xac"},        // wider text is UTF-8, marked wide
      {"'x'.repeat(2048)", std::string(2048, 'x')},  // whole
      {"({toString: function () { return 'object' }})", "object"},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.value);
    EXPECT_EQ(EvalText(*script, "f.write('key', " + w.value + ")"), "undefined");
    EXPECT_EQ(Stored("typed", "key"), w.stored);
  }
  EXPECT_FALSE(script->HasError());
}

TEST_F(ScriptObjectsTest, FileReadIsTypedByTheDefault) {
  ScriptContextPtr script = LoadWithNatives();
  EvalText(*script,
           "var f = NewFile('read'); f.write('n', 12); f.write('x', 1.5); f.write('b', true);"
           "f.write('s', '-7 apples'); f.write('long', 'a'.repeat(9000)); f.write('wide', '\\u263a\\xe9');"
           "function r(key, fallback) { var v = f.read(key, fallback); return typeof v + ':' + v }");
  const struct {
    const char* read;
    const char* result;
  } reads[] = {
      {"r('n', 0)", "number:12"},
      {"r('n', '')", "string:12"},
      {"r('x', 0.5)", "number:1.5"},
      {"r('x', 0)", "number:1"},
      {"r('x', '')", "string:1.500000"},
      {"r('b', false)", "boolean:true"},
      {"r('n', false)", "boolean:true"},
      {"r('s', 0)", "number:-7"},
      {"r('s', true)", "boolean:true"},
      {"r('s', 0.5)", "number:-7"},
      {"r('n', undefined)", "string:12"},
      {"r('absent', 7)", "number:7"},
      {"r('absent', 'name')", "string:name"},
      {"r('absent', true)", "boolean:true"},
      {"r('absent', 0.25)", "number:0.25"},
      {"r('absent', null)", "string:null"},
      {"f.read('long', '').length", "9000"},
      {"f.read('wide', '') === '\\u263a\\xe9'", "true"},
  };
  for (const auto& r : reads) EXPECT_EQ(EvalText(*script, r.read), r.result) << r.read;
  EXPECT_FALSE(script->HasError());
}

// Texts of every shape come back exactly from the disk, in a script that
// did not write them: games' JSON states, 8-bit text that looks like UTF-8,
// every character up to 255, wide text with lone surrogates, and keys that
// differ only in being wide.
TEST_F(ScriptObjectsTest, FileTextsReadBackExactlyFromTheDisk) {
  const std::string texts = R"(
function state(bytes) {
  var s = {hero: 'Aino', gold: 120, log: []};
  var entry = {day: 0, said: 'caf\xe9 \n[other]\nx=1'};
  for (var n = bytes / JSON.stringify(entry).length; n > 0; --n) s.log.push(entry);
  return JSON.stringify(s);
}
var texts = [state(2048), state(1 << 20), '\u00e2\u0082\u00ac', '\u20ac', 'a\ud800b\udc00',
             Array.from({length: 256}, (_, i) => String.fromCharCode(i)).join(''), ''];
)";
  ScriptContextPtr writer = LoadWithNatives();
  EvalText(*writer, texts + R"(var f = NewFile('exact'); texts.forEach((t, i) => f.write('k' + i, t));
                               f.write('\u00e2\u0082\u00ac', 1); f.write('\u20ac', 2);)");
  ASSERT_FALSE(writer->HasError()) << writer->BuildErrorText();
  writer.reset();  // written

  ScriptContextPtr reader = LoadWithNatives();
  EXPECT_EQ(EvalText(*reader, texts + R"(var g = NewFile('exact');
                                         texts.map((t, i) => g.read('k' + i, '?') === t).join() + ' ' +
                                         g.read('\u00e2\u0082\u00ac', 0) + g.read('\u20ac', 0))"),
            "true,true,true,true,true,true,true 12");
  EXPECT_FALSE(reader->HasError()) << reader->BuildErrorText();
}

TEST_F(ScriptObjectsTest, AFileReachesTheDiskOnlyWhenItsObjectIsFinalised) {
  const std::string path = game_ / "save/game.sav";
  game_.Write("save/game.sav", "level=1\n[party]\nleader=Ana\n");
  ScriptContextPtr script = LoadWithNatives();
  EXPECT_EQ(EvalText(*script,
                     "var f = NewFile('game.sav'); f.write('level', f.read('level', 0) + 1);"
                     "f.write('name', 'Bo'); f.read('level', 0)"),
            "2");
  EXPECT_EQ(ReadFile(path), "level=1\n[party]\nleader=Ana\n");
  script.reset();
  EXPECT_EQ(ReadFile(path), "level=2\nname=Bo\n\n[party]\nleader=Ana\n\n");
}

}  // namespace
}  // namespace talvon::test
