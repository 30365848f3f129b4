// Each save file written whole goes to the page as {save: {op: 'write', path,
// bytes}} (web/page/saves.js): its path below the save directory as the
// in-memory file system holds it (found ignoring case, it keeps the case it
// was found in), and its bytes as they now are.
#include "platform/host/SaveMirror.h"

#include <emscripten.h>

namespace talvon::host {
namespace {

EM_JS(void, PostSaveToPage, (int save_directory, int parent, const char* name), {
  const root = FS.getStream(save_directory).path;
  const file = FS.getStream(parent).path + '/' + UTF8ToString(name);
  if (!file.startsWith(root + '/')) return;
  const bytes = FS.readFile(file);
  postMessage({save : {op : 'write', path : file.slice(root.length + 1), bytes : bytes}}, [bytes.buffer]);
});

}  // namespace

void MirrorSaveFile(int save_directory, int parent, const std::string& name) {
  PostSaveToPage(save_directory, parent, name.c_str());
}

}  // namespace talvon::host
