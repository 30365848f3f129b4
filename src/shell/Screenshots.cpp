#include "shell/Screenshots.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/PngWriter.h"
#include "platform/host/FileSystem.h"
#include "platform/host/Terminal.h"

namespace talvon {
namespace {

namespace fs = std::filesystem;

fs::path PicturesDirectory() {
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures) return fs::path(pictures);
  const char* home = std::getenv("HOME");
  return home && *home ? fs::path(home) / "Pictures" : fs::path();
}

// The directory, made if missing and writable; false if it can't be.
bool Usable(const fs::path& directory) {
  if (directory.empty()) return false;
  std::error_code error;
  fs::create_directories(directory, error);
  return !error && access(directory.c_str(), W_OK) == 0;
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

// Writes the frame under the first free name of the second: a second
// screenshot within the same second (of this runtime or another) gets -2,
// -3, ..., and a name taken while writing is never written over.
bool WriteUnderFreeName(const fs::path& directory, int width, int height, const RGBA* pixels, fs::path& path,
                        std::string& message) {
  const std::string stamp = TimeStamp();
  for (int n = 1; n < 1000; ++n) {
    path = directory / (stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".png");
    if (WritePng(path, width, height, pixels, message, host::ExistingFile::kKeep)) return true;
    if (errno != EEXIST) return false;
  }
  message = "every name of this second is taken";
  return false;
}

}  // namespace

ScreenshotResult SaveScreenshot(int width, int height, const RGBA* pixels) {
  const std::string runtime = host::ExecutablePath();
  fs::path directory = runtime.empty() ? fs::path() : fs::path(runtime).parent_path() / "screenshots";
  std::string shown = "screenshots/";
  if (!Usable(directory)) {
    directory = PicturesDirectory() / "Talvon";
    shown.clear();
    if (!Usable(directory)) {
      host::PrintfForTerminal(stderr, "Screenshot failed: no writable directory for screenshots\n");
      return {false, "Screenshot failed"};
    }
  }
  fs::path path;
  std::string message;
  if (!WriteUnderFreeName(directory, width, height, pixels, path, message)) {
    host::PrintfForTerminal(stderr, "Screenshot failed: %s\n", message.c_str());
    return {false, "Screenshot failed"};
  }
  host::PrintfForTerminal(stderr, "Screenshot saved: %s\n", path.c_str());
  return {true, "Saved " + shown + path.filename().string()};
}

}  // namespace talvon
