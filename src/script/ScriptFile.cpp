/*
 * Loads a script file whole, refusing what is not a regular file of acceptable size, and folds
 * file names into comparable keys.
 */
#include "script/ScriptFile.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host/GameFiles.h"

namespace talvon {

bool ReadScriptFile(const host::GameFiles& files, const std::string& path, std::string& bytes, std::string& error) {
  const host::FileDescriptor file = files.OpenForReading(path, host::Reach::kGameOnly);
  struct stat info {};
  if (!file || fstat(file.Get(), &info) != 0) {
    error = "can't open " + path + ": " + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {  // a pipe or device would block or never end
    error = "can't open " + path + ": not a regular file";
  } else if (static_cast<unsigned long long>(info.st_size) > kMaxScriptBytes) {
    error = "can't open " + path + ": file too large";
  } else {
    std::vector<uint8_t> data;
    if (host::ReadRegularFile(file, data, kMaxScriptBytes)) {
      bytes.assign(data.begin(), data.end());
    } else {
      error = "can't read " + path;
    }
  }
  // Success is judged by the message alone, so the caller must pass error in empty.
  return error.empty();
}

std::string ScriptFileKey(const std::string& path) {
  std::string key = path;
  // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
  // "Maps\A.JS" becomes "maps/a.js".
  for (char& c : key) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace talvon
