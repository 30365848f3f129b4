/*
 * Keeps one driver image beside each frame read from the file: Load frees the old images before
 * reading, and clears both images and frames when either step fails.
 */
#include "resources/Spriteset.h"

#include "platform/VideoDriver.h"
#include "platform/host/GameFiles.h"

namespace talvon {

Spriteset::~Spriteset() { ReleaseImages(); }

bool Spriteset::Load(const host::GameFiles& files, const std::string& path) {
  ReleaseImages();
  if (SpritesetFile::Read(files, path) && MakeImages()) return true;
  ReleaseImages();
  // Assigns the base part alone; video_ is a reference and stays bound.
  static_cast<SpritesetFile&>(*this) = SpritesetFile();
  return false;
}

bool Spriteset::MakeImages() {
  images_.resize(GetDirectionCount());
  for (int d = 0; d < GetDirectionCount(); ++d) {
    images_[d].reserve(GetFrameCount(d));
    for (int f = 0; f < GetFrameCount(d); ++f) {
      const SpriteFrame& frame = *GetFrame(d, f);
      ImageHandle image = video_.CreateImage(frame.GetWidth(), frame.GetHeight(), frame.GetPixels());
      // Images made so far stay in images_, where Load's ReleaseImages finds them.
      if (!image) return false;
      images_[d].push_back(image);
    }
  }
  return true;
}

ImageHandle Spriteset::GetFrameImage(int direction, int frame) const {
  if (direction < 0 || static_cast<size_t>(direction) >= images_.size() || images_[direction].empty()) {
    return nullptr;
  }
  const int count = static_cast<int>(images_[direction].size());
  // % keeps the sign: of 8 frames, -3 gives -3, then 5; 11 gives 3, then 11, then 3.
  const int index = (frame % count + count) % count;
  return images_[direction][index];
}

void Spriteset::ReleaseImages() {
  for (const std::vector<ImageHandle>& frames : images_) {
    for (ImageHandle image : frames) video_.DestroyImage(image);
  }
  images_.clear();
}

}  // namespace talvon
