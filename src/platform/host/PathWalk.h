// Opening a name below a directory one part at a time, from a descriptor of
// that directory: every part is opened relative to the descriptor of the
// part before it, never by a path the kernel resolves again, so nothing a
// second process renames or links meanwhile leads the walk elsewhere. It is
// what GameFiles opens with where openat2 can't confine a name, and how any
// name is found ignoring case.
#pragma once

#include <string>

namespace talvon::host {

// What a walk does with a symbolic link on its way.
enum class Links {
  kFollow,        // the kernel follows it, wherever it leads
  kFollowInside,  // followed part by part while it stays below the start
  kRefuse,        // the walk fails with ELOOP
};

struct WalkRules {
  Links links = Links::kFollowInside;
  bool make_directories = false;  // a missing directory on the way is made (0755)
};

// Opens path ('/'-separated, relative) below the directory root with flags,
// each part that does not exist as written looked up again ignoring ASCII
// case. ".." goes back to the directory the walk came from, and fails (EXDEV)
// above root, as an absolute link does. A file descriptor, or -1 with errno:
// EXDEV for what leads out, ELOOP for a refused link or more than 40 links.
int WalkBeneath(int root, const std::string& path, int flags, const WalkRules& rules);

}  // namespace talvon::host
