/*
 * Moves the runtime's settings between a settings file and an EngineSettings. One table ties each
 * section and key to a member, and the reader and the writer both loop over it, so an entry added
 * there is read and written alike. The sound font and the script heap limit stand outside the
 * table, so each function handles them by hand.
 */
#include "platform/EngineSettings.h"

#include <algorithm>

#include "platform/ConfigFile.h"

namespace talvon {

// A section name has room for 7 characters and a key for 15, as the terminating zero must fit too.
constexpr EngineSettingKey kEngineSettingKeys[16] = {
    {"Video", "Driver", nullptr},
    {"Audio", "OutputDriver", &EngineSettings::output_driver},
    {"Audio", "Mixer", &EngineSettings::mixer},
    {"Audio", "BitRate", &EngineSettings::bit_rate},
    {"Audio", "Stereo", &EngineSettings::stereo},
    {"Audio", "SoundVolume", &EngineSettings::sound_volume},
    {"Audio", "MusicVolume", &EngineSettings::music_volume},
    {"Input", "Joystick", &EngineSettings::joystick},
    {"Input", "Up", &EngineSettings::up},
    {"Input", "Down", &EngineSettings::down},
    {"Input", "Left", &EngineSettings::left},
    {"Input", "Right", &EngineSettings::right},
    {"Input", "Primary", &EngineSettings::primary},
    {"Input", "Secondary", &EngineSettings::secondary},
    {"Input", "Tertiary", &EngineSettings::tertiary},
    {"Input", "Quaternary", &EngineSettings::quaternary},
};

EngineSettings ReadEngineSettings(const host::GameFiles& files, const std::string& path) {
  const EngineSettings defaults;
  EngineSettings settings;
  for (const EngineSettingKey& k : kEngineSettingKeys) {
    if (k.field) {
      ReadConfigInt(files, path, k.section, k.key, settings.*k.field, defaults.*k.field);
    } else {
      ReadConfigString(files, path, k.section, k.key, settings.driver, 500, "");
    }
  }
  ReadConfigString(files, path, "Audio", "SoundFont", settings.sound_font, 512, "");
  ReadConfigInt(files, path, "Script", "HeapLimit", settings.script_heap_mb, defaults.script_heap_mb);
  return settings;
}

bool WriteEngineSettings(const std::string& path, const EngineSettings& settings) {
  // Starts empty, not from the file at path, so only the keys set below are saved.
  ConfigFile file;
  for (const EngineSettingKey& k : kEngineSettingKeys) {
    if (k.field) {
      file.WriteInt(k.section, k.key, settings.*k.field);
    } else {
      file.WriteString(k.section, k.key, settings.driver);
    }
  }
  if (!settings.sound_font.empty()) file.WriteString("Audio", "SoundFont", settings.sound_font);
  // Left out at 1024, the limit reads back as 1024 from the same default.
  if (settings.script_heap_mb != EngineSettings().script_heap_mb) {
    file.WriteInt("Script", "HeapLimit", settings.script_heap_mb);
  }
  return file.Save(path);
}

size_t ScriptHeapBytes(const EngineSettings& settings) {
  // Widened before the shift: 2048 megabytes are 2^31 bytes, one more than a 32-bit int holds.
  return static_cast<size_t>(std::max(settings.script_heap_mb, 0)) << 20;
}

}  // namespace talvon
