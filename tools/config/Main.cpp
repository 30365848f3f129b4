// config: writes the runtime's engine.ini. With options it writes at once;
// on a terminal without options it asks for each value; otherwise (started by
// the runtime with no terminal) it writes the defaults.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/EngineSettings.h"
#include "platform/host/FileSystem.h"
#include "platform/host/GameFiles.h"
#include "platform/host/Places.h"
#include "platform/host/Terminal.h"

namespace talvon {
namespace {

// "OutputDriver" -> "output-driver".
std::string FlagName(const std::string& key) {
  // Each capital after the first letter starts a new word, so capitals in a row are split one by
  // one: "ABc" gives "a-bc".
  std::string flag;
  for (char c : key) {
    // The cast matters: isupper and tolower are undefined for a negative char.
    if (std::isupper(static_cast<unsigned char>(c)) && !flag.empty()) flag += '-';
    flag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return flag;
}

// The driver offered by default: software.so if it is there, else the first.
std::string DefaultDriver(const std::string& runtime_dir) {
  const auto drivers = host::ListDirectory(runtime_dir + "/system/video");
  std::string first;
  for (const std::string& name : drivers) {
    // The length is tested first, because size() - 3 would wrap round for a shorter name and
    // compare would throw.
    if (name.size() < 3 || name.compare(name.size() - 3, 3, ".so") != 0) continue;
    if (name == "software.so") return name;
    if (first.empty()) first = name;
  }
  // With no driver found the usual name is still returned, so the result is never empty.
  return first.empty() ? "software.so" : first;
}

// Named as it was started: config in a build tree, talvon-config installed.
void PrintHelp(const char* argv0) {
  // Keeps what follows the last slash; strrchr gives null when there is none, and the name is then
  // used whole.
  const char* slash = std::strrchr(argv0, '/');
  std::printf("Usage: %s [options]\n", slash ? slash + 1 : argv0);
  std::printf(
      "Writes the settings of the Talvon runtime to ~/.config/talvon/engine.ini\n"
      "($XDG_CONFIG_HOME/talvon), which the runtime reads before its own engine.ini.\n\n"
      "  --defaults            start from the default values instead of the current file\n"
      "  --output PATH         write to PATH instead\n"
      "  --help                show this text\n");
  // Built from the same table and FlagName that Run matches options with, so the help and the
  // accepted options stay in step.
  for (const EngineSettingKey& k : kEngineSettingKeys) {
    const std::string flag = FlagName(k.key);
    std::printf("  --%-19s [%s] %s\n", (flag + (k.field ? " N" : " NAME")).c_str(), k.section, k.key);
  }
  std::printf(
      "\nWithout options, on a terminal, config asks for each value and offers the\n"
      "current one (press Enter to keep it). Keys are Windows virtual-key codes\n"
      "(38 up, 40 down, 37 left, 39 right, 17 Ctrl, 18 Alt, 9 Tab, 27 Escape).\n");
}

// A key without a field is the driver's name, and takes any text. Numbers are checked first, so
// settings are unchanged when this returns false.
bool SetValue(EngineSettings& settings, const EngineSettingKey& k, const std::string& text) {
  if (!k.field) {
    settings.driver = text;
    return true;
  }
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Empty text needs its own test, since strtol then stops at the terminating zero as if all had
  // been read. The test of *end turns down "12x".
  if (text.empty() || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  settings.*k.field = static_cast<int>(value);
  return true;
}

// The reverse of SetValue: its text, given back to SetValue, leaves the setting as it is.
std::string CurrentText(const EngineSettings& settings, const EngineSettingKey& k) {
  return k.field ? std::to_string(settings.*k.field) : settings.driver;
}

void Ask(EngineSettings& settings) {
  for (const EngineSettingKey& k : kEngineSettingKeys) {
    for (;;) {
      // The current driver's name is engine.ini's, which anyone may have written.
      const std::string current = CurrentText(settings, k);
      host::PrintfForTerminal(stdout, "[%s] %s [%s]: ", k.section, k.key, current.c_str());
      std::string line;
      // The order counts: end of input or an empty line keeps the current value before SetValue
      // sees it. After end of input the remaining keys keep theirs too. Only a refused number asks
      // again.
      if (!std::getline(std::cin, line) || line.empty() || SetValue(settings, k, line)) break;
      host::PrintForTerminal(stdout, "  please type a whole number\n");
    }
  }
}

// Returns the exit code: 0 when written or help was shown, 1 when writing failed, 2 for a bad
// option. The options are all parsed before anything is written.
int Run(int argc, char** argv) {
  const std::string runtime_dir = host::RuntimeDirectory();
  // The player's copy, which the runtime reads first.
  std::string output = host::SettingsToWrite(runtime_dir + "/engine.ini");
  // Where the starting values come from, which need not be the file written.
  std::string current = host::SettingsToRead(runtime_dir + "/engine.ini");
  bool defaults = false;
  bool any_option = false;
  // Held back until the starting values are known, so --defaults has the same effect before or
  // after the other options.
  std::vector<std::pair<const EngineSettingKey*, std::string>> values;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    any_option = true;
    if (arg == "--help" || arg == "-h") {
      PrintHelp(argv[0]);
      return 0;
    }
    if (arg == "--defaults") {
      defaults = true;
      continue;
    }
    if (i + 1 >= argc) {
      host::PrintfForTerminal(stderr, "config: %s needs a value (see --help)\n", arg.c_str());
      return 2;
    }
    // Taken as it stands, even if it begins with dashes; the increment keeps the loop from reading
    // it as an option.
    const std::string value = argv[++i];
    if (arg == "--output") {
      // The file is also read first, so values already in it stay unless an option changes them.
      output = current = value;
      continue;
    }
    const EngineSettingKey* found = nullptr;
    for (const EngineSettingKey& k : kEngineSettingKeys)
      if (arg == "--" + FlagName(k.key)) found = &k;
    // A scratch copy, used only to test the value while its option can still be named in the
    // message.
    EngineSettings check;
    if (!found || !SetValue(check, *found, value)) {
      host::PrintfForTerminal(stderr, "config: bad option %s %s (see --help)\n", arg.c_str(), value.c_str());
      return 2;
    }
    values.emplace_back(found, value);
  }
  EngineSettings settings = defaults ? EngineSettings{} : ReadEngineSettings(host::GameFiles(), current);
  if (settings.driver.empty()) settings.driver = DefaultDriver(runtime_dir);
  // These values passed the test above, so the result needs no check. They are applied in order:
  // of an option given twice, the last one counts.
  for (const auto& [key, value] : values) SetValue(settings, *key, value);
  // With standard input not a terminal nobody could answer, so the values are written without
  // asking.
  if (!any_option && isatty(STDIN_FILENO)) Ask(settings);
  if (!WriteEngineSettings(output, settings)) {
    host::PrintfForTerminal(stderr, "config: could not write %s\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace talvon

int main(int argc, char** argv) { return talvon::Run(argc, argv); }
