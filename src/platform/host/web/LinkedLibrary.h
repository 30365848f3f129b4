// The web player's one library, the video driver, is linked into the core:
// loading it by its file name finds the entry points the driver lists here.
#pragma once

namespace talvon::host {

struct LinkedEntryPoint {
  const char* name;
  void* address;
};

}  // namespace talvon::host

// Defined by the linked driver: its file name in system/video, and its
// entry points, ending with a null name.
extern "C" const char talvon_linked_driver_name[];
extern "C" const talvon::host::LinkedEntryPoint talvon_linked_driver_entry_points[];
