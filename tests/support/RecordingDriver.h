// Test access to the recording video driver (TALVON_TEST_DRIVERS/recording.so).
//
// The recording driver has the sixteen entry points of a real driver over the
// same software compositor as drivers/software, so drawing really happens in
// its frame, and it logs every call (support/driver/RecordingLog.h lists the
// logged arguments). It needs no window.
//
// Two ways to use it:
//
//   // 1. Drawing code under test draws through the driver's table.
//   RecordingVideo video;                 // 320 x 240, its table filled
//   DrawSomething(video.Table());          // calls video.BlitImage(...) etc.
//   EXPECT_EQ(video.Trace(), "SetClippingRectangle(10, 10, 100, 50) BlitImage(1, 2, 2)");
//   EXPECT_EQ(video.Pixel(2, 2), (RGBA{255, 0, 0, 255}));
//
//   // 2. Code under test loads the driver itself (a Screen): attach to the
//   //    same loaded library to read its log, without opening it.
//   RecordingDriver driver;               // dlopen of the same file: same instance
//   driver.FailNextInits(1);              // make the next InitVideoDriver return false
//   ... screen.Load(...) ...
//   EXPECT_EQ(driver.CountNamed("InitVideoDriver"), 1u);
//
// The log and the frame belong to the one loaded library: they outlive any
// one RecordingDriver object; Clear() empties the log. Every test starts with
// an empty log, image ids from 1 and no failing inits. Pixels outside the
// frame read as {0, 0, 0, 0}. The frame starts opaque black at every
// InitVideoDriver and stays opaque.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/VideoDriver.h"
#include "platform/host/GameFiles.h"
#include "shell/DriverServices.h"
#include "support/TempDir.h"
#include "support/driver/RecordingLog.h"

namespace talvon {

// Test failures print pixels as {r, g, b, a}.
inline void PrintTo(RGBA c, std::ostream* os) {
  *os << '{' << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << ", " << int{c.alpha} << '}';
}

class RecordingDriver {
 public:
  RecordingDriver();  // dlopens TALVON_TEST_DRIVERS "/recording.so"; fails the test if it can't
  ~RecordingDriver();
  RecordingDriver(const RecordingDriver&) = delete;
  RecordingDriver& operator=(const RecordingDriver&) = delete;

  static std::string Path();  // the full path of recording.so

  // The log.
  const std::vector<DriverCall>& Calls() const;
  std::vector<DriverCall> CallsNamed(const std::string& name) const;
  size_t CountNamed(const std::string& name) const;
  std::string Trace() const;  // every call's ToString, joined by single spaces
  void Clear();               // empties the log (not the frame, not the images)

  // The frame being composed (the last InitVideoDriver's size; 0 x 0 when closed).
  int Width() const;
  int Height() const;
  RGBA Pixel(int x, int y) const;
  std::vector<RGBA> FramePixels() const;  // Width() * Height(), row by row

  // Images: the id the log uses for a handle (0 null, -1 unknown), the number
  // of images made and not yet destroyed, and an image's pixels (empty if unknown).
  long long ImageId(ImageHandle image) const;
  int LiveImages() const;
  std::vector<RGBA> ImagePixels(ImageHandle image) const;
  // The rectangle a DirectBlit or BlitImage call of the log drew: x, y,
  // width, height (an image's size read from the live image). Empty for any
  // other call, or an image no longer live. Text draws either way.
  std::vector<long long> BlitRect(const DriverCall& call) const;

  // The next `count` InitVideoDriver calls return false (and are logged).
  void FailNextInits(int count);
  // Calls `after` after every flip from now on; null for none.
  void CallAfterFlips(void (*after)());

  // The entry points themselves, for code that wants one outside a table.
  void* Symbol(const char* name) const;

  // Once loaded the library stays loaded for the whole program (a C++ library
  // with unique symbols cannot be unloaded), and its log, image numbering and
  // pending failures with it. The test environment calls this before every
  // test; it does nothing when no one has loaded the driver.
  static void ResetIfLoaded();

 protected:
  void* Library() const { return library_; }

 private:
  void* library_ = nullptr;
};

// Connects the recording driver to the runtime's services, opens it at width
// x height and fills a table with its fourteen drawing entry points, for the
// code under test to draw through; the log is empty afterwards. The
// destructor closes the driver.
class RecordingVideo : public RecordingDriver {
 public:
  explicit RecordingVideo(int width = 320, int height = 240);
  ~RecordingVideo();

  const VideoDriver& Table() const { return table_; }

  // Close and reopen at another size, as a resolution switch does (logged).
  bool Reopen(int width, int height);

 private:
  host::GameFiles files_;
  DriverServices services_{files_, Path()};
  VideoDriver table_;
};

// The recording driver loaded as a platform's screen, as the runtime loads
// a driver (from a tree of the test's own whose system/video holds it), for
// code under test that draws on the platform's screen; the log is empty
// after Load. The destructor unloads the screen.
class RecordingScreen : public RecordingDriver {
 public:
  explicit RecordingScreen(Platform& platform) : platform_(platform) {}
  ~RecordingScreen();

  // Loads the driver into the screen and switches it to width x height.
  bool Load(int width = 320, int height = 240);

 private:
  Platform& platform_;
  test::TempDir tree_;
  DriverServices services_{platform_.files, Path()};
};

}  // namespace talvon
