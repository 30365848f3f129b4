// Full-screen playback of a FLIC animation: its frames centred on a cleared
// screen at the file's speed, over and over, until a key is pressed.
#pragma once

#include <string>

namespace talvon {

struct Platform;

// Plays the animation at path. Frame k is due at (k - 1) x delay from the
// start, so the first frame is decoded but never seen; a frame decoded after
// its time is skipped, though never more than 10 in a row; the screen is only
// redrawn when the picture changes. The key that ends playback is taken from
// the queue. An animation whose file can go no further (truncated, damaged)
// ends after its last picture's time, leaving the key queue alone. False if
// the file can't be opened as an animation.
bool PlayFlic(Platform& platform, const std::string& path);

}  // namespace talvon
