// How the ES modules of a game's scripts are named, whichever engine runs
// them (ScriptModules.h says what a module is).
#pragma once

#include <string>

namespace talvon {

// Whether a script file is a module by its name (".mjs", any case).
bool IsModuleFile(const std::string& path);
// Whether an imported file is a JSON module (".json", any case).
bool IsJsonModuleFile(const std::string& path);

// The file that specifier names when imported from the file from (a path
// under scripts/, or empty for code of no file); false with the reason.
bool ResolveModulePath(const std::string& from, const std::string& specifier, std::string& path, std::string& why);

}  // namespace talvon
