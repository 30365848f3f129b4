// The look of a framed box: four corners, four edges and a background, read
// from a ".rws" file and drawn as driver images.
#pragma once

#include <array>
#include <string>

#include "platform/VideoDriver.h"
#include "platform/host/ByteReader.h"
#include "resources/Image32.h"

namespace talvon {

namespace host {
class GameFiles;
}

class WindowStyle {
 public:
  // The parts, in file order.
  enum Part { kUpperLeft, kTop, kUpperRight, kRight, kLowerRight, kBottom, kLowerLeft, kLeft, kBackground, kPartCount };

  // Part images are the driver's, and drawn through it.
  explicit WindowStyle(const VideoDriver& video) : video_(video) {}
  ~WindowStyle();
  WindowStyle(const WindowStyle&) = delete;
  WindowStyle& operator=(const WindowStyle&) = delete;

  // Drops the images held, reads the file and makes the nine images; false
  // (and no images) when the file can't be read or an image can't be made.
  bool Load(const host::GameFiles& files, const std::string& path);
  // Reads the nine parts' pixels from bytes in memory, without making
  // images. All or nothing: a wrong header or a file that ends before the
  // ninth part is complete leaves the parts as they were.
  bool Read(host::ByteReader& reader);

  // Draws the frame around the inside rectangle (x, y, width, height) and
  // the background in it, tiling edges and background. Parts of no width or
  // height are not tiled; a style without images draws nothing.
  bool DrawWindow(int x, int y, int width, int height) const;

  const Image32& GetPart(Part part) const { return parts_[part]; }
  ImageHandle GetImage(Part part) const { return images_[part]; }

 private:
  bool MakeImages();
  void ReleaseImages();

  const VideoDriver& video_;
  std::array<Image32, kPartCount> parts_;
  std::array<ImageHandle, kPartCount> images_{};
};

}  // namespace talvon
