// Reading the text files a game maker hands the tool (Tiled maps and
// tilesets, spriteset settings) as the hostile input they may be: within a
// size, and JSON nested no deeper than any of them is ever written.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace talvon::tool {

// The whole file, or false with a message naming it.
bool ReadInputFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Parses the file's JSON, or false with a message naming the file for one that
// can't be read, isn't JSON or nests too deep. The depth is checked before the
// document is built: a value nested a hundred thousand deep overflows the stack
// of whatever walks it later (a copy, a dump).
bool LoadJsonFile(const std::string& path, nlohmann::json& json, std::string& error);

}  // namespace talvon::tool
