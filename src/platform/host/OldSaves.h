// Saves kept where an earlier release of the runtime kept them, taken over
// under the name the game keeps them under now, so that no player loses a
// save to an update.
#pragma once

#include <string>

namespace talvon::host {

// Renames the directory old_name of saves to new_name, when it is a
// directory (not a link) and new_name does not exist yet. False when it did
// not move.
bool MoveOldSaves(int saves, const std::string& old_name, const std::string& new_name);

// Copies the plain files directly inside the directory from into a new
// directory new_name of saves, all or none: they are copied into a
// temporary directory of saves, renamed to new_name once whole (never over
// an existing one). Links and what is not a plain file are left behind.
bool CopyOldSaves(int from, int saves, const std::string& new_name);

}  // namespace talvon::host
