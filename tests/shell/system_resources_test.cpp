// Talvon's own system resources as the build makes them in dist/system, each
// read by the runtime's own readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Audio.h"
#include "platform/ConfigFile.h"
#include "platform/EngineSettings.h"
#include "platform/Platform.h"
#include "platform/Sound.h"
#include "platform/VideoDriver.h"
#include "platform/host/GameFiles.h"
#include "platform/host/Window.h"
#include "resources/Font.h"
#include "resources/Image32.h"
#include "resources/WindowStyle.h"
#include "support/RecordingDriver.h"

namespace talvon {
namespace {

// system.ini holds bare file names, so the system directory goes in front of the value that is
// read.
std::string SystemFile(const std::string& key) {
  std::string name;
  ReadConfigString(host::GameFiles(), std::string(TALVON_DIST) + "/system/system.ini", "", key, name, 512, "");
  return std::string(TALVON_DIST) + "/system/" + name;
}

TEST(SystemResources, SystemIniNamesSevenFilesTheRuntimeReads) {
  RecordingVideo video;
  Font font(video.Table());
  EXPECT_TRUE(font.Load(host::GameFiles(), SystemFile("Font")));
  WindowStyle style(video.Table());
  EXPECT_TRUE(style.Load(host::GameFiles(), SystemFile("WindowStyle")));
  const struct {
    const char* key;
    int max_width, max_height;  // the arrow goes left of items 16 pixels in; items are 16 apart
  } images[] = {{"IntroImage", 320, 240}, {"Arrow", 16, 16}, {"UpArrow", 16, 8}, {"DownArrow", 16, 8}};
  // A null handle ends the test before the size calls and DestroyImage can use it.
  for (const auto& image : images) {
    const ImageHandle handle = LoadImageHandle(video.Table(), host::GameFiles(), SystemFile(image.key));
    ASSERT_NE(handle, nullptr) << image.key;
    EXPECT_GT(video.Table().GetImageWidth(handle), 0) << image.key;
    EXPECT_LE(video.Table().GetImageWidth(handle), image.max_width) << image.key;
    EXPECT_LE(video.Table().GetImageHeight(handle), image.max_height) << image.key;
    video.Table().DestroyImage(handle);
  }
  // The loop only set upper limits, so a smaller picture would have passed it. Drawn from the
  // corner, it must leave no opaque black pixel in the 320 by 240 frame, so the picture may not
  // contain that colour either.
  const ImageHandle intro = LoadImageHandle(video.Table(), host::GameFiles(), SystemFile("IntroImage"));
  video.Table().BlitImage(intro, 0, 0);
  video.Table().DestroyImage(intro);
  EXPECT_EQ(video.Width() * video.Height(), 320 * 240);
  for (const RGBA pixel : video.FramePixels()) ASSERT_NE(pixel, kOpaqueBlack);  // it covers the screen

  Platform platform;
  ASSERT_TRUE(platform.window.StartVideo());
  EngineSettings silent;
  silent.output_driver = 0;
  ASSERT_TRUE(platform.audio.Init(silent));
  EXPECT_NE(Sound::Load(platform.audio, platform.files, SystemFile("IntroSound")), nullptr);
}

// Corners and edges meet: no pixel of the frame around the window lets the
// black screen through, but for the very tips of the rounded corners.
TEST(SystemResources, TheWindowStyleFramesAWindowWithoutGaps) {
  RecordingVideo video;
  WindowStyle style(video.Table());
  ASSERT_TRUE(style.Load(host::GameFiles(), SystemFile("WindowStyle")));
  // The left edge's width serves as the thickness of all four sides. It must be above 0, or no
  // pixel would count as frame and the loop would check the inside alone.
  const int frame = video.Table().GetImageWidth(style.GetImage(WindowStyle::kLeft));
  ASSERT_GT(frame, 0);
  style.DrawWindow(40, 40, 100, 50);
  const RGBA inside = video.Pixel(90, 65);
  EXPECT_NE(inside, kOpaqueBlack);
  for (int y = 40 - frame; y < 90 + frame; ++y)
    for (int x = 40 - frame; x < 140 + frame; ++x) {
      const bool in_frame = x < 40 || x >= 140 || y < 40 || y >= 90;
      // The distance to the nearest outer corner, columns plus rows, must be under 3 for a tip.
      // With a frame of 8 the corner is (32, 32): (34, 32) is 2 away and may stay black, (34, 33)
      // is 3 away and must be painted.
      const bool tip = std::min(std::abs(x - (40 - frame)), std::abs(x - (139 + frame))) +
                           std::min(std::abs(y - (40 - frame)), std::abs(y - (89 + frame))) <
                       3;
      if (in_frame && !tip) {
        ASSERT_NE(video.Pixel(x, y), kOpaqueBlack) << x << ", " << y;
      } else if (!in_frame) {
        // The inside must be one flat colour, the one at its middle: a patterned background would
        // fail here.
        ASSERT_EQ(video.Pixel(x, y), inside) << x << ", " << y;
      }
    }
}

}  // namespace
}  // namespace talvon
