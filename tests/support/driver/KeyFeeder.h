// Key presses for end-to-end tests, which have no way into the runtime's
// event queue. With RECORDING_DRIVER_KEYS set to SDL scancode names separated
// by spaces ("Down Down Return"), the driver presses them one at a time, each
// once the runtime shows a still picture: a frame flipped again unchanged
// 200 ms after it was first shown, as a player waits for the screen to
// settle before pressing. A press is the key going down at that flip and up about
// 50 ms later, so that loops reading the keys' state see it held; a name
// written "tap:Space" goes down and up at once, as tools that type do, and one
// written "hold:1500:Up" stays down for 1500 ms, as a player walks. Each press
// is written to standard error ("RecordingDriver pressed Down"). With
// RECORDING_DRIVER_KEY_FRAMES set to a directory, the frame the player saw
// at the n-th press (n from 1) is written there as key<n>.ppm.
#pragma once

#include "Compositor.h"

namespace talvon {

// Called at every flip with the frame just presented.
void FeedKeys(const Compositor& compositor);

}  // namespace talvon
