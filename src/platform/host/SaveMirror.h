// A copy of the save files kept outside the run, for a build whose save
// directory does not outlive it: the web build's is in memory, and each file
// written whole is handed to the page, which keeps it in the browser's
// storage (host/web/SaveMirror.cpp). Natively the save directory is on disk
// and is its own keeping: nothing more is done (SaveMirror.cpp).
#pragma once

#include <string>

namespace talvon::host {

// Told after name, in the open directory parent somewhere below the open
// save directory, has been written whole.
void MirrorSaveFile(int save_directory, int parent, const std::string& name);

}  // namespace talvon::host
