// Screen services over the loaded video driver: loading it, the screen size,
// resolution switches, presenting frames, clearing and fading.
#pragma once

#include <cstdint>
#include <string>

#include "platform/VideoDriverHost.h"

struct SDL_Window;

namespace talvon {

// Where a driver of that name is loaded from, relative to the working directory.
std::string VideoDriverPath(const std::string& driver_name);

enum class VideoDriverLoad {
  kLoaded,
  kFailed,        // no library, not a video driver, or it would not open
  kOtherVersion,  // a video driver built for another version of the runtime
};

// Loads VideoDriverPath(driver_name), connects it to the host's table (which
// must outlive the loaded driver) and opens it at 320 x 240.
VideoDriverLoad LoadVideoDriver(SDL_Window* window, const std::string& driver_name, const TalvonDriverHost& host);
bool UnloadVideoDriver();
bool IsVideoDriverLoaded();

// Sizes a game may ask for: 1 to kMaxScreenSide pixels a side. The frame is
// presented as one texture of the game's size; 4096 is the largest that every
// renderer SDL may pick can hold, and wider than a 4K display.
constexpr int kMaxScreenSide = 4096;
bool IsScreenSizeSupported(int width, int height);

// Reopens the driver at another size; a failure ends the run.
void SwitchResolution(int width, int height);
// Clipping back to the whole screen, for what is drawn after a game.
void ClipToScreen();
int GetScreenWidth();
int GetScreenHeight();

// Narrows the driver's clipping rectangle to its part inside (x, y, width,
// height) while it lives, and gives the old one back when it goes. Any ints
// may be passed: the sum of a far corner is worked out without overflow.
class ClipWithin {
 public:
  ClipWithin(int64_t x, int64_t y, int64_t width, int64_t height);
  ~ClipWithin();
  ClipWithin(const ClipWithin&) = delete;
  ClipWithin& operator=(const ClipWithin&) = delete;

 private:
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

void Flip();
void ClearScreen();
void FadeIn(uint32_t milliseconds);
void FadeOut(uint32_t milliseconds);

}  // namespace talvon
