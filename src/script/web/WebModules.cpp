// What the web adapter asks the core of the game's ES modules: the file a
// specifier names (ModulePaths.h) and its text, read as script files are.
#include <emscripten.h>

#include <string>

#include "platform/Platform.h"
#include "script/ModulePaths.h"
#include "script/ScriptEngine.h"
#include "script/ScriptFile.h"

namespace {

// The answer, kept until the next question: whether it holds, and the path
// or text it gives, else why not.
struct ModuleAnswer {
  int32_t ok;
  const char* bytes;
  int32_t size;
};

ModuleAnswer answer;
std::string answer_text;

const ModuleAnswer* Answer(bool ok, std::string text) {
  answer_text = std::move(text);
  answer = ModuleAnswer{ok, answer_text.data(), static_cast<int32_t>(answer_text.size())};
  return &answer;
}

std::string TextOf(const char* bytes, int size) { return std::string(bytes, static_cast<size_t>(size)); }

}  // namespace

extern "C" {

// The file the specifier names, imported from the file `from`.
EMSCRIPTEN_KEEPALIVE const ModuleAnswer* talvon_module_resolve(const char* from, int from_size, const char* specifier,
                                                               int specifier_size) {
  std::string path, why;
  const bool ok = talvon::ResolveModulePath(TextOf(from, from_size), TextOf(specifier, specifier_size), path, why);
  return Answer(ok, ok ? path : why);
}

EMSCRIPTEN_KEEPALIVE const ModuleAnswer* talvon_module_read(const char* path, int path_size) {
  std::string bytes, why;
  const talvon::ScriptHost* host = talvon::AdapterHost();
  if (!host) return Answer(false, "no script host");
  const bool ok = talvon::ReadScriptFile(host->GetPlatform().files, TextOf(path, path_size), bytes, why);
  return Answer(ok, ok ? bytes : why);
}

// Whether the file is a module by its name, and whether a JSON one.
EMSCRIPTEN_KEEPALIVE int talvon_module_kind(const char* path, int path_size) {
  const std::string file = TextOf(path, path_size);
  return talvon::IsJsonModuleFile(file) ? 2 : talvon::IsModuleFile(file) ? 1 : 0;
}

}  // extern "C"
