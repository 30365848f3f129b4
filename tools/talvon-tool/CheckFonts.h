// talvon-tool check's look at the text a game draws: a string literal given
// to DrawText or DrawTextBox holding a character its font lacks, which the
// runtime draws as '?', is a warning naming the character and the font.
#pragma once

#include <string>
#include <vector>

#include "platform/host/GameFiles.h"
#include "tools/talvon-tool/CheckFindings.h"
#include "tools/talvon-tool/ScriptScanner.h"

namespace talvon::tool {

struct DrawingFont {
  std::string name;     // as messages name it: "the system font" or "'big.rfn'"
  int glyph_count = 0;  // 0 when it can't be read, and nothing is checked against it
};

// The font of `path` (an .rfn), named so in messages.
DrawingFont ReadDrawingFont(const host::GameFiles& files, const std::string& path, const std::string& name);

// Warns of each character of the scan's drawn texts that one of `fonts`
// (those the script may draw with) lacks.
void CheckDrawnTexts(const std::string& file, const ScriptScan& scan, const std::vector<DrawingFont>& fonts,
                     Findings& findings);

}  // namespace talvon::tool
