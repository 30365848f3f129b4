// How a script file becomes a compiled script or module, for every script
// the runtime runs and for tools that check a game's scripts without running
// them; and how a game's text files are read.
#pragma once

#include <string>

#include <jsapi.h>

#include "platform/host/GameFiles.h"

namespace talvon {

// Far beyond any real game script or data file; keeps a hostile file from
// making the loader allocate without bound.
constexpr size_t kMaxScriptBytes = 64u << 20;

// Reads the whole file; false with the error's message if it cannot. A
// script comes from the game's own files only.
bool ReadScriptFile(const host::GameFiles& files, const std::string& path, std::string& bytes, std::string& error);

// Compiles a script file's text, named path: UTF-8 when it is (IsUtf8Source),
// else 8-bit text, each byte one character. Null with an exception pending
// when it does not compile.
JSScript* CompileScriptText(JSContext* cx, const std::string& path, const std::string& bytes);

// The same for a module's text: the module record, not yet linked.
JSObject* CompileModuleText(JSContext* cx, const std::string& path, const std::string& bytes);

// Game file names ignore case and take '\' for '/', so names that differ
// only in those name one file: the key under which a script or module that
// runs once is remembered.
std::string ScriptFileKey(const std::string& path);

// A file's text as a script string, read as script files are (UTF-8 when it
// is, else 8-bit text); false with an exception pending if out of memory.
bool SourceTextToValue(JSContext* cx, const std::string& bytes, JS::MutableHandleValue out);

}  // namespace talvon
