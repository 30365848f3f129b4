// What a ".rss" spriteset file holds: directions of frames, each frame a
// picture with the time it is shown, and the base rectangle.
#pragma once

#include <string>
#include <vector>

#include "platform/host/ByteReader.h"
#include "resources/Image32.h"

namespace talvon {

namespace host {
class GameFiles;
}

class SpriteFrame : public Image32 {
 public:
  int GetDelay() const { return delay_; }
  void SetDelay(int delay) { delay_ = delay; }

 private:
  int delay_ = 0;  // map-engine frames
};

class SpritesetFile {
 public:
  // Reads a spriteset file. All or nothing: a file that can't be opened,
  // has a wrong header or ends before its frames are complete leaves this
  // object as it was.
  bool Read(const host::GameFiles& files, const std::string& path);
  // The same from bytes in memory.
  bool Read(host::ByteReader& reader);

  int GetFrameWidth() const { return frame_width_; }
  int GetFrameHeight() const { return frame_height_; }
  int GetDirectionCount() const { return static_cast<int>(directions_.size()); }
  // 0 for a direction the spriteset doesn't have.
  int GetFrameCount(int direction) const {
    return IsDirection(direction) ? static_cast<int>(directions_[direction].size()) : 0;
  }
  // Null outside the spriteset; the frame index is not reduced.
  const SpriteFrame* GetFrame(int direction, int frame) const {
    return frame >= 0 && frame < GetFrameCount(direction) ? &directions_[direction][frame] : nullptr;
  }
  // 0 outside the spriteset.
  int GetFrameDelay(int direction, int frame) const {
    const SpriteFrame* sprite_frame = GetFrame(direction, frame);
    return sprite_frame ? sprite_frame->GetDelay() : 0;
  }
  int GetBaseX1() const { return base_x1_; }
  int GetBaseY1() const { return base_y1_; }
  int GetBaseX2() const { return base_x2_; }
  int GetBaseY2() const { return base_y2_; }

 private:
  bool IsDirection(int direction) const {
    return direction >= 0 && static_cast<size_t>(direction) < directions_.size();
  }
  bool ReadVersion1(host::ByteReader& reader);
  bool ReadVersion2(host::ByteReader& reader, int direction_count);
  bool ReadFrame(host::ByteReader& reader, int delay, SpriteFrame& frame) const;

  int frame_width_ = 0;
  int frame_height_ = 0;
  std::vector<std::vector<SpriteFrame>> directions_;
  int base_x1_ = 0;
  int base_y1_ = 0;
  int base_x2_ = 0;
  int base_y2_ = 0;
};

}  // namespace talvon
