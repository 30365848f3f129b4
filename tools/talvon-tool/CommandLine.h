// The command line of one subcommand: its file arguments, options with a
// value ("--size 12" or "--size=12") and flags, in any order.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace talvon::tool {

struct OptionSpec {
  std::vector<std::string> with_value;  // names without the leading "--"
  std::vector<std::string> flags;
};

class CommandLine {
 public:
  // Parses argv[first ..]; false with a message for an unknown option or a
  // missing value. "--help" is a flag of every command.
  bool Parse(int argc, char** argv, int first, const OptionSpec& spec, std::string& error);

  const std::vector<std::string>& Files() const { return files_; }
  bool Has(const std::string& name) const { return flags_.count(name) || values_.count(name); }
  // Null when the option wasn't given.
  const std::string* Value(const std::string& name) const;

 private:
  std::vector<std::string> files_;
  std::set<std::string> flags_;
  std::map<std::string, std::string> values_;
};

// A whole decimal number within [min, max].
bool ParseInt(const std::string& text, long min, long max, int& out);
// count numbers separated by one of the characters in separators ("x,").
bool ParseInts(const std::string& text, const char* separators, size_t count, long min, long max,
               std::vector<int>& out);

// Whether a file name ends so (".tmx").
bool EndsWith(const std::string& text, const std::string& end);

// Text from an input file as a message quotes it: whole when short, else its
// start and end around "...", so a hostile file can't fill the terminal.
std::string Excerpt(const std::string& text);

// What every command prints: "talvon-tool NAME: message".
void Tell(const char* command, const std::string& message);       // one line on standard error
int Fail(const char* command, const std::string& message);        // exit code 1
int UsageError(const char* command, const std::string& message);  // exit code 2, points at --help

// Parses a subcommand's arguments into line and answers --help with its
// usage. -1 when the command goes on; otherwise the exit code to return.
int StartCommand(int argc, char** argv, const char* command, const char* usage, const OptionSpec& spec,
                 CommandLine& line);

}  // namespace talvon::tool
