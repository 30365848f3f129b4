// A game that saves all the time, for killing the runtime while it writes:
// its one save file holds kSavingGameKeys entries, rewritten in every pass of
// an endless loop with the pass's number, so the runtime writes it again a
// second after each change it writes.
#pragma once

#include <string>

namespace talvon::test {

constexpr int kSavingGameKeys = 2000;
constexpr const char* kSavingGameFile = "slot";

std::string SavingGameScript();

// Whether a save holds what the runtime writes of that game whole: every
// entry in order with its whole value, and the end of the file. A save still
// missing (never written) counts as whole. Says what is wrong otherwise.
bool IsWholeSave(const std::string& contents, std::string& problem);

}  // namespace talvon::test
