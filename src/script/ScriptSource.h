// How a script file becomes a compiled script, for every script the runtime
// runs and for tools that check a game's scripts without running them.
#pragma once

#include <string>

#include <jsapi.h>

namespace talvon {

// Reads the whole file; false with the error's message if it cannot. A
// script comes from the game's own files only.
bool ReadScriptFile(const std::string& path, std::string& bytes, std::string& error);

// Compiles a script file's text, named path: UTF-8 when it is (IsUtf8Source),
// else 8-bit text, each byte one character. Null with an exception pending
// when it does not compile.
JSScript* CompileScriptText(JSContext* cx, const std::string& path, const std::string& bytes);

}  // namespace talvon
