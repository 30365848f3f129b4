// Where the runtime's own files are and where the player's data goes. The
// runtime's tree is found from its executable: the executable's directory
// when it holds system/ (a build tree, or one copied anywhere), else
// ../share/talvon beside it (installed). An installed tree can't be written,
// so what the runtime writes then goes where Linux keeps a player's data.
#pragma once

#include <string>
#include <vector>

namespace talvon::host {

// The directory holding system/, games/ and engine.ini.
std::string RuntimeDirectory();
// The runtime's tree when it is installed (../share/talvon beside the
// executable), empty otherwise. Nothing is written into an installed tree,
// whatever its permissions would allow (root may write anywhere).
std::string InstalledTree();
// $XDG_DATA_HOME/talvon, by default ~/.local/share/talvon: the player's
// games (games/) and the saves of games that can't keep their own (saves/).
std::string PlayerDataDirectory();
// $XDG_CONFIG_HOME/talvon, by default ~/.config/talvon.
std::string PlayerConfigDirectory();

// The program that writes engine.ini: config beside the runtime in a build
// tree, else talvon-config beside it (installed).
std::string ConfigurationProgram();
// Its file name, as messages name it to the player.
std::string ConfigurationProgramName();
// The directory of PlayerDataDirectory()/saves that keeps the saves of the
// game at real_path (its directory or .zip, as realpath names it) when the
// game can't keep its own: the game's file name (an archive's without
// ".zip") as a safe directory name of at most 64 bytes (letters, digits,
// '-', '_' and '.' but not first; any other byte %XX), then '-' and 16 hex
// digits of a hash of the whole path. Games of one name in two places keep
// apart; a game replaced by a newer one in its place keeps its saves.
std::string PlayerSavesName(const std::string& real_path);
// Whether a name has the form PlayerSavesName gives.
bool IsPlayerSavesName(const std::string& name);

// Where games are found, in order: the player's own (PlayerDataDirectory()/
// games), then the runtime's (RuntimeDirectory()/games).
std::vector<std::string> GameDirectories();

// Makes a directory and those above it, as `mkdir -p`; true if it exists after.
bool MakeDirectories(const std::string& path);

// A settings file the runtime writes, given by its path inside the runtime's
// tree (engine.ini, system/video/software.ini). Reading prefers the player's
// copy in PlayerConfigDirectory(); writing always goes to that copy (made
// when missing), so the runtime's tree stays as it was built or installed
// and a run never changes what a package or a test finds there.
std::string SettingsToRead(const std::string& runtime_path);
std::string SettingsToWrite(const std::string& runtime_path);

}  // namespace talvon::host
