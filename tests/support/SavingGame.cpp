/*
 * Generates the script of an endlessly saving game and checks, line by line, that a save file has
 * the shape that script's writes lead to. Both sides build on kFiller and kSavingGameKeys, so the
 * script and the check must change together.
 */
#include "support/SavingGame.h"

#include <sstream>

namespace talvon::test {

namespace {

// Each value is its pass's number, a dash and this, so a cut value shows.
const std::string kFiller(80, 'z');

}  // namespace

std::string SavingGameScript() {
  return "function game() {\n"
         "  var f = OpenFile('" +
         std::string(kSavingGameFile) +
         "');\n"
         "  var pass = f.read('pass', 0);\n"
         "  var filler = '" +
         kFiller +
         "';\n"
         "  while (true) {\n"
         "    ++pass;\n"
         "    for (var i = 0; i < " +
         std::to_string(kSavingGameKeys) +
         "; ++i) f.write('k' + i, pass + '-' + filler);\n"
         "    f.write('pass', pass);\n"
         "  }\n"
         "}\n";
}

bool IsWholeSave(const std::string& contents, std::string& problem) {
  if (contents.empty()) return true;
  std::istringstream lines(contents);
  std::string line;
  for (int i = 0; i < kSavingGameKeys; ++i) {
    const std::string key = "k" + std::to_string(i) + "=";
    // The length test comes before the last compare so that its start position cannot wrap below
    // zero. The pass number between the key and the dash is not compared.
    if (!std::getline(lines, line) || line.compare(0, key.size(), key) != 0 ||
        line.size() < key.size() + kFiller.size() ||
        line.compare(line.size() - kFiller.size() - 1, std::string::npos, "-" + kFiller) != 0) {
      problem = "entry " + std::to_string(i) + " is '" + line.substr(0, 120) + "'";
      return false;
    }
  }
  // A file cut right after the pass line fails here, because the second getline finds nothing.
  if (!std::getline(lines, line) || line.compare(0, 5, "pass=") != 0 || !std::getline(lines, line) || !line.empty() ||
      lines.peek() != std::char_traits<char>::eof()) {
    problem = "the end is not 'pass=N' and an empty line";
    return false;
  }
  return true;
}

}  // namespace talvon::test
