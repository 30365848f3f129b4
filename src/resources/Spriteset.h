// A spriteset as the map engine draws it: the file's frames plus one driver
// image per frame.
#pragma once

#include <string>
#include <vector>

#include "platform/VideoDriver.h"
#include "resources/SpritesetFile.h"

namespace talvon {

class Spriteset : public SpritesetFile {
 public:
  // Frame images are the driver's.
  explicit Spriteset(const VideoDriver& video) : video_(video) {}
  ~Spriteset();
  Spriteset(const Spriteset&) = delete;
  Spriteset& operator=(const Spriteset&) = delete;

  // Reads the file and makes one image per frame. A failure (unreadable
  // file, an image the driver can't make) leaves an empty spriteset.
  bool Load(const host::GameFiles& files, const std::string& path);

  // The image of frame (frame modulo the direction's frame count); null for
  // a direction the spriteset doesn't have or one without frames.
  ImageHandle GetFrameImage(int direction, int frame) const;

 private:
  // Reading the file alone would leave the images stale: Load does both.
  using SpritesetFile::Read;

  bool MakeImages();
  void ReleaseImages();

  const VideoDriver& video_;
  std::vector<std::vector<ImageHandle>> images_;  // [direction][frame]
};

}  // namespace talvon
