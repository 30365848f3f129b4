// Reads a game's scripts as the runtime does and compiles them without running
// any of their code; a script that compiles is then parsed once more (with
// SpiderMonkey's Reflect.parse) for the file names it passes literally to the
// functions that load files, for the texts it draws literally, and for the
// functions it defines at its top level (or, a module, exports).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace talvon::tool {

// A call such as LoadImage("hero.png") on line 12.
struct LiteralName {
  std::string function;
  std::string name;
  int line = 0;
};

struct ScriptScan {
  bool compiled = false;
  std::string error;  // why it can't be read or doesn't compile
  int error_line = 0;
  std::vector<LiteralName> names;
  std::set<std::string> definitions;  // top-level functions and variables
  std::vector<LiteralName> drawn;     // literal texts of DrawText and DrawTextBox, as UTF-8
  std::vector<LiteralName> imports;   // a module's: each file it imports or exports from ("import", its specifier)
};

class ScriptScanner {
 public:
  // Looks for literal names passed to the functions named in loaders.
  // Scripts are read through the platform's files, and compiled by a script
  // engine of its own on it; the platform must outlive the scanner.
  ScriptScanner(Platform& platform, const std::vector<std::string>& loaders);
  ~ScriptScanner();
  ScriptScanner(const ScriptScanner&) = delete;
  ScriptScanner& operator=(const ScriptScanner&) = delete;

  // False when SpiderMonkey could not start.
  bool IsReady() const;

  // path as the runtime names it ("scripts/main.js"), below the confined
  // game; compiled as a module or as a classic script.
  ScriptScan Scan(const std::string& path, bool module);

 private:
  struct Engine;
  const host::GameFiles& files_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace talvon::tool
