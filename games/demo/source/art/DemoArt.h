// The demo's pictures, sounds, music and intro, each painted or synthesised
// by a function of its own and written to the given path. False when the file
// cannot be written (or, for the intro, its font cannot be read).
#pragma once

#include <string>

namespace demo {

bool MakeTiles(const std::string& path);
// Party members and townsfolk: 3 walking frames by 4 directions of 16 x 24.
bool MakeCharacter(const std::string& path, const std::string& who);
bool MakeChest(const std::string& path);
bool MakeWindowFrame(const std::string& path);
bool MakeSound(const std::string& path, const std::string& which);
bool MakeSong(const std::string& path, const std::string& which);
bool MakeIntro(const std::string& path, const std::string& title_font);

}  // namespace demo
