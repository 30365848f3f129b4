// The runtime's own settings from engine.ini, kept for the whole run.
#pragma once

#include <cstddef>
#include <string>

namespace talvon {

namespace host {
class GameFiles;
}

struct EngineSettings {
  std::string driver;  // video driver file in system/video; empty: not configured
  int output_driver = 1;
  int mixer = 0;
  int bit_rate = 22050;
  int stereo = 1;
  int sound_volume = 255;
  int music_volume = 255;
  int joystick = 0;
  int up = 38;
  int down = 40;
  int left = 37;
  int right = 39;
  int primary = 17;
  int secondary = 18;
  int tertiary = 9;
  int quaternary = 27;
  std::string sound_font;     // Audio, SoundFont: a General MIDI soundfont; empty: Debian's
  int script_heap_mb = 1024;  // Script, HeapLimit: megabytes that scripts may hold together
};

// HeapLimit in bytes (0 for a negative value); the script engine holds it to
// what it can take.
size_t ScriptHeapBytes(const EngineSettings& settings);

// The sixteen keys of engine.ini, in file order, for readers and writers alike.
struct EngineSettingKey {
  char section[8];
  char key[16];
  int EngineSettings::*field;  // null for the driver name, the one text
};
extern const EngineSettingKey kEngineSettingKeys[16];

// Reads every key with its own one-shot read; a missing file gives defaults.
// SoundFont and HeapLimit, later keys, are written only when they are not
// their defaults.
EngineSettings ReadEngineSettings(const host::GameFiles& files, const std::string& path);
bool WriteEngineSettings(const std::string& path, const EngineSettings& settings);

}  // namespace talvon
