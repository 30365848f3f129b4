/*
 * Reads and writes the engine's settings through one table that ties each section and key to a
 * member of EngineSettings. Reading and writing walk the same table, so a new integer setting
 * needs only a row there. The sound font is text and is handled apart from it.
 */
#include "shell/EngineSettings.h"

#include "resources/ConfigFile.h"

namespace talvon {

// A null field marks the driver's row, the only one holding text. The bound must match the rows: a
// spare one would be zeroed and taken for the driver.
const EngineSettingKey kEngineSettingKeys[16] = {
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

EngineSettings ReadEngineSettings(const std::string& path) {
  const EngineSettings defaults;
  EngineSettings settings;
  for (const EngineSettingKey& k : kEngineSettingKeys) {
    if (k.field) {
      // A default-constructed EngineSettings supplies the fallback for each missing number.
      ReadConfigInt(path, k.section, k.key, settings.*k.field, defaults.*k.field);
    } else {
      ReadConfigString(path, k.section, k.key, settings.driver, 500, "");
    }
  }
  ReadConfigString(path, "Audio", "SoundFont", settings.sound_font, 512, "");
  return settings;
}

bool WriteEngineSettings(const std::string& path, const EngineSettings& settings) {
  ConfigFile file;
  for (const EngineSettingKey& k : kEngineSettingKeys) {
    if (k.field) {
      file.WriteInt(k.section, k.key, settings.*k.field);
    } else {
      file.WriteString(k.section, k.key, settings.driver);
    }
  }
  // Left out when empty, which reads back as empty all the same.
  if (!settings.sound_font.empty()) file.WriteString("Audio", "SoundFont", settings.sound_font);
  return file.Save(path);
}

}  // namespace talvon
