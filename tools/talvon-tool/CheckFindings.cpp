#include "tools/talvon-tool/CheckFindings.h"

#include "platform/host/Terminal.h"

namespace talvon::tool {

void Findings::Add(const std::string& file, int line, bool warning, const std::string& text) {
  findings_.push_back({file, line, warning, text});
  ++(warning ? warnings_ : errors_);
}

// A game's names are hostile text: their control characters are shown, not
// sent to the terminal, and a line break in one is written \n, so a
// finding is always one line.
void Findings::Print(std::FILE* out, const std::string& prefix) const {
  for (const Finding& finding : findings_) {
    std::string where = (finding.file[0] == '/' ? "" : prefix) + finding.file;
    if (finding.line > 0) where += ":" + std::to_string(finding.line);
    const std::string text = where + ": " + (finding.warning ? "warning: " : "error: ") + finding.text;
    std::string line;
    for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
    host::PrintForTerminal(out, line + "\n");
  }
}

}  // namespace talvon::tool
