// What the recording video driver (recording.so) records, shared by the
// driver and the test-side helper (support/RecordingDriver.h).
#pragma once

#include <string>
#include <vector>

namespace talvon {

// One entry-point call with its arguments, in the order of the call's
// parameters. Images appear as ids: 1, 2, 3 ... in creation order, 0 for a
// null handle, -1 for a handle the driver does not know (never made, or
// already destroyed). Colours appear as four values red, green, blue, alpha.
//
//   InitVideoDriver       window (1 if not null, else 0), width, height
//   CloseVideoDriver      -
//   FlipScreen            -
//   SetClippingRectangle  x, y, width, height           (as passed)
//   GetClippingRectangle  x, y, width, height           (as returned)
//   ApplyColorMask        red, green, blue, alpha
//   CreateImage           width, height, new image id (0 when it failed)
//   GrabImage             x, y, width, height, new image id (0 when it failed)
//   DestroyImage          image id
//   BlitImage             image id, x, y
//   GetImageWidth         image id
//   GetImageHeight        image id
//   LockImage             image id
//   UnlockImage           image id
//   DirectBlit            x, y, width, height, mode     (pixel pointer not logged)
//   DirectGrab            x, y, width, height
struct DriverCall {
  std::string name;
  std::vector<long long> args;
};

// "BlitImage(1, 2, 2)"; used by the driver and by the tests alike.
inline std::string ToString(const DriverCall& call) {
  std::string text = call.name + "(";
  for (size_t i = 0; i < call.args.size(); ++i) text += (i ? ", " : "") + std::to_string(call.args[i]);
  return text + ")";
}

}  // namespace talvon
