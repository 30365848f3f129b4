// How a script file becomes a compiled script or module, for every script
// the runtime runs and for tools that check a game's scripts without running
// them; and how a game's text files are read.
#pragma once

#include <string>

#include <jsapi.h>

#include "script/ScriptFile.h"

namespace talvon {

// Compiles a script file's text, named path: UTF-8 when it is (IsUtf8Source),
// else 8-bit text, each byte one character. Null with an exception pending
// when it does not compile.
JSScript* CompileScriptText(JSContext* cx, const std::string& path, const std::string& bytes);

// The same for a module's text: the module record, not yet linked.
JSObject* CompileModuleText(JSContext* cx, const std::string& path, const std::string& bytes);

// A file's text as a script string, read as script files are (UTF-8 when it
// is, else 8-bit text); false with an exception pending if out of memory.
bool SourceTextToValue(JSContext* cx, const std::string& bytes, JS::MutableHandleValue out);

}  // namespace talvon
