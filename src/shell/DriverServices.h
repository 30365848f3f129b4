// The runtime's side of the video driver's host table (VideoDriverHost.h):
// the driver's settings file, PrintScreen's screenshots and the terminal,
// for one driver library.
#pragma once

#include <string>

#include "platform/VideoDriverHost.h"

namespace talvon {

namespace host {
class GameFiles;
}

class DriverServices {
 public:
  // The driver at library_path (as the runtime loads it: a link left
  // unresolved) keeps its settings in NAME.ini beside NAME.so. A relative
  // path is taken from the working directory now, which a game changes later.
  // Its settings are read through files, which must outlive it.
  DriverServices(const host::GameFiles& files, const std::string& library_path);
  DriverServices(const DriverServices&) = delete;
  DriverServices& operator=(const DriverServices&) = delete;

  // Valid as long as this object; its context is this object.
  const TalvonDriverHost& Table() const { return table_; }
  // The settings file in the driver's tree; the player's copy stands for it
  // (host::SettingsToRead).
  const std::string& SettingsPath() const { return settings_path_; }

  int ReadSettingInt(const std::string& key, int fallback) const;
  std::string ReadSettingText(const std::string& key, const std::string& fallback) const;
  bool WriteSetting(const std::string& key, const std::string& value) const;

 private:
  const host::GameFiles& files_;
  std::string settings_path_;
  TalvonDriverHost table_;
};

}  // namespace talvon
