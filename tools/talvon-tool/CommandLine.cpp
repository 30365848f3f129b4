/*
 * Sorts a command's arguments into flags, values and files, and holds the number parsing, excerpts
 * and error messages that go with them. StartCommand runs Parse and turns its outcome into an exit
 * code, or -1 when the command should go on. Flags, values and files are complete only after Parse
 * has returned true.
 */
#include "tools/talvon-tool/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/host/Terminal.h"

namespace talvon::tool {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr size_t kExcerptHead = 40, kExcerptTail = 16;  // bytes; the tail keeps a path's file name

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Options and files may be mixed in any order, and a repeated value option keeps its last value.
// Parsing stops at the first error, with what came before it already stored.
bool CommandLine::Parse(int argc, char** argv, int first, const OptionSpec& spec, std::string& error) {
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    // Short arguments are settled here: "-" alone counts as a file, while "--" alone is an unknown
    // option.
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      if (arg == "-h") {
        flags_.insert("help");
      } else if (arg.size() > 1 && arg[0] == '-') {
        error = "unknown option " + arg;
        return false;
      } else {
        files_.push_back(arg);
      }
      continue;
    }
    const size_t equals = arg.find('=');
    // For "--size=3" the '=' is at 6, so the name is the 4 characters from 2. Only the first '='
    // splits, so a value may hold more of them or be empty.
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    if (name == "help" || Contains(spec.flags, name)) {
      if (equals != std::string::npos) {
        error = "--" + name + " takes no value";
        return false;
      }
      flags_.insert(name);
    } else if (Contains(spec.with_value, name)) {
      if (equals != std::string::npos) {
        values_[name] = arg.substr(equals + 1);
      } else if (i + 1 < argc) {
        // The next argument is taken whatever it looks like, even with leading dashes; ++i keeps
        // it from being parsed again.
        values_[name] = argv[++i];
      } else {
        error = "--" + name + " needs a value";
        return false;
      }
    } else {
      error = "unknown option --" + name;
      return false;
    }
  }
  return true;
}

// The pointer leads into this object and must not outlive it. Null means the option was not given,
// which differs from an empty value.
const std::string* CommandLine::Value(const std::string& name) const {
  const auto found = values_.find(name);
  return found == values_.end() ? nullptr : &found->second;
}

// Leaves out untouched on failure. The bounds must fit an int, as the result is narrowed to one.
bool ParseInt(const std::string& text, long min, long max, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an older error would reject a good
  // number.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  out = static_cast<int>(value);
  return true;
}

// Each character of separators splits on its own, and exactly count numbers are required. With "x"
// and 2, "640x480" gives 640 and 480, but "640x" fails on its empty second piece. Only success
// replaces out.
bool ParseInts(const std::string& text, const char* separators, size_t count, long min, long max,
               std::vector<int>& out) {
  std::vector<int> values;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of(separators, start);
    int value = 0;
    if (!ParseInt(text.substr(start, end == std::string::npos ? std::string::npos : end - start), min, max, value)) {
      return false;
    }
    values.push_back(value);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (values.size() != count) return false;
  out = std::move(values);
  return true;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Excerpt(const std::string& text) {
  // Up to 59 bytes are kept whole, since 40 + 3 + 16 would save nothing.
  if (text.size() <= kExcerptHead + kExcerptTail + 3) return text;
  // Cut between characters, never inside one's UTF-8 bytes.
  size_t head = kExcerptHead;
  while (head > 0 && IsUtf8Continuation(text[head])) --head;
  // The head cut moves back and this one forward, so the result never exceeds 59 bytes.
  size_t tail = text.size() - kExcerptTail;
  while (tail < text.size() && IsUtf8Continuation(text[tail])) ++tail;
  return text.substr(0, head) + "..." + text.substr(tail);
}

// Messages quote names and values from the files, which may hold control
// characters meant for the terminal: they are shown, never obeyed.
void Tell(const char* command, const std::string& message) {
  host::PrintfForTerminal(stderr, "talvon-tool %s: %s\n", command, message.c_str());
}

int Fail(const char* command, const std::string& message) {
  Tell(command, message);
  return 1;
}

int UsageError(const char* command, const std::string& message) {
  Tell(command, message);
  host::PrintfForTerminal(stderr, "Try 'talvon-tool %s --help'.\n", command);
  return 2;
}

// Help is looked at only after the whole line has parsed, so --help beside an unknown option still
// returns 2.
int StartCommand(int argc, char** argv, const char* command, const char* usage, const OptionSpec& spec,
                 CommandLine& line) {
  std::string error;
  if (!line.Parse(argc, argv, 2, spec, error)) return UsageError(command, error);
  if (!line.Has("help")) return -1;
  std::fputs(usage, stdout);
  return 0;
}

}  // namespace talvon::tool
