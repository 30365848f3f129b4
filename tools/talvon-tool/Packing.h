// What pack does, for the subcommands that pack a game (pack, web).
#pragma once

#include <string>

namespace talvon::tool {

// Checks the game in the directory game as check does and, when it has no
// error, packs it into output (a .talvon file), saying what it left out.
// The exit code: 0 packed, 1 not.
int PackGame(const std::string& game, const std::string& output);

// The name of a path's last part ("games/quest/" is "quest").
std::string BaseName(std::string path);

}  // namespace talvon::tool
