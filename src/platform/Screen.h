// Screen services over the loaded video driver: loading it, the screen size,
// resolution switches, presenting frames, clearing and fading.
#pragma once

#include <cstdint>
#include <string>

#include "platform/VideoDriver.h"
#include "platform/VideoDriverHost.h"

struct SDL_Window;

namespace talvon {

namespace host {
class Clock;
}
class DueWork;
class FrameCaptures;
class Input;
class InputRecording;
class MessagePump;

// Where a driver of that name is loaded from, relative to the working directory.
std::string VideoDriverPath(const std::string& driver_name);

enum class VideoDriverLoad {
  kLoaded,
  kFailed,        // no library, not a video driver, or it would not open
  kOtherVersion,  // a video driver built for another version of the runtime
};

// Sizes a game may ask for: 1 to kMaxScreenSide pixels a side. The frame is
// presented as one texture of the game's size; 4096 is the largest that every
// renderer SDL may pick can hold, and wider than a 4K display.
constexpr int kMaxScreenSide = 4096;
bool IsScreenSizeSupported(int width, int height);

// The screen and the driver loaded for it. A flip is also where the run
// keeps its pace: every eighth one pumps the window's messages, and each
// saves the frames asked for, tells recorded input and input of the frame,
// moves the clock and runs the work due.
class Screen {
 public:
  Screen(host::Clock& clock, MessagePump& pump, FrameCaptures& captures, InputRecording& recording, Input& input,
         DueWork& due_work);
  ~Screen();  // unloads the driver
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Loads VideoDriverPath(driver_name), connects it to the host's table
  // (which must outlive the loaded driver) and opens it at 320 x 240 on the
  // window.
  VideoDriverLoad Load(SDL_Window* window, const std::string& driver_name, const TalvonDriverHost& host);
  bool Unload();
  bool IsLoaded() const { return library_ != nullptr; }

  // The loaded driver's drawing entry points; all null while none is loaded.
  const VideoDriver& Video() const { return video_; }

  // Reopens the driver at another size; a failure ends the run.
  void SwitchResolution(int width, int height);
  // Clipping back to the whole screen, for what is drawn after a game.
  void ClipToScreen();
  int Width() const { return width_; }
  int Height() const { return height_; }

  void Flip();
  void Clear();
  void FadeIn(uint32_t milliseconds);
  void FadeOut(uint32_t milliseconds);

 private:
  template <typename Fn>
  bool Find(Fn& slot, const char* name) const;
  bool Connect(const TalvonDriverHost& host) const;
  void ReleaseLibrary();
  bool OpenDriver(int width, int height);
  void CloseDriver();
  void Fade(uint32_t duration, bool fade_in);

  host::Clock& clock_;
  MessagePump& pump_;
  FrameCaptures& captures_;
  InputRecording& recording_;
  Input& input_;
  DueWork& due_work_;
  host::LibraryHandle library_ = nullptr;
  SDL_Window* window_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  uint32_t flips_ = 0;  // unsigned: wraps instead of overflowing, still a multiple of 8 at 0
  VideoDriver video_;
};

// Narrows the driver's clipping rectangle to its part inside (x, y, width,
// height) while it lives, and gives the old one back when it goes. Any ints
// may be passed: the sum of a far corner is worked out without overflow.
class ClipWithin {
 public:
  ClipWithin(const VideoDriver& video, int64_t x, int64_t y, int64_t width, int64_t height);
  ~ClipWithin();
  ClipWithin(const ClipWithin&) = delete;
  ClipWithin& operator=(const ClipWithin&) = delete;

 private:
  const VideoDriver& video_;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

}  // namespace talvon
