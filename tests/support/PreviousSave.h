// A save file byte for byte as the release before wide text was marked wrote
// it, for tests that older saves read as they did.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace talvon::test {

// Lines key=value of 8-bit text, and an empty line. A line feed, carriage
// return or zero byte is written after a zero byte as n, r and 0, and so are
// a key's '=' and a key's first '[' or white space; each line is cut at 511
// bytes.
std::string PreviousReleaseSave(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace talvon::test
