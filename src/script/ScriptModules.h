// The ES modules of a game's scripts.
//
// A script file whose name ends in ".mjs" is a module, be it the game's main
// script or a map's; any other is a classic script, run as ever. A file that
// a module imports, or that import() loads from any script, is a module
// whatever its name, except a ".json" file: a JSON module, whose default
// export is the file's parsed value. A module is named by a path relative to
// the importing file ("./", "../") or to the game's scripts directory ("/"),
// which it never leaves; a bare name ("lodash") is an error. Each file is
// compiled and evaluated once per script context, however it is named.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <jsapi.h>

#include "platform/host/GameFiles.h"
#include "script/ModulePaths.h"

namespace talvon {

class ScriptContext;

// Installs the engine's hooks for static imports, import() and import.meta.
void InstallModuleHooks(JSContext* cx);

// The modules one script context has loaded, by file.
class ScriptModules {
 public:
  explicit ScriptModules(const host::GameFiles& files) : files_(files) {}

  // The module of the file, read and compiled on first use. Null when it
  // can't be read (readError then says why, and no exception is pending),
  // or with an exception pending when it can't be parsed or compiled.
  JSObject* Load(JSContext* cx, const std::string& path, std::string& readError);
  void Clear() { modules_.clear(); }

 private:
  const host::GameFiles& files_;
  std::map<std::string, std::unique_ptr<JS::PersistentRootedObject>> modules_;
};

// Links and evaluates the module at path as a context's main script; exports
// is then its namespace. False when it can't be read (as Load), or with an
// exception pending (or stopped) when it fails to compile or link or throws
// before its first await; an error it throws after one ends the game as an
// error of a promise job does.
bool RunModuleFile(JSContext* cx, ScriptContext& script, const std::string& path, JS::MutableHandleObject exports,
                   std::string& readError);

// Marks a compiled classic script as the file's, so that import() in it
// resolves from there. False with an exception pending if out of memory.
bool MarkScriptFile(JSContext* cx, JS::HandleScript script, const std::string& path);

}  // namespace talvon
