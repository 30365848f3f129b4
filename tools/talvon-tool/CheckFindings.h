// What talvon-tool check finds in a game: one line per finding, naming the
// file (and the line, where there is one) as compilers do, so that editors
// can jump to it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace talvon::tool {

class Findings {
 public:
  // A fault: something the game will fail at.
  void Error(const std::string& file, int line, const std::string& text) { Add(file, line, false, text); }
  // Works here, but not everywhere or not as meant.
  void Warn(const std::string& file, int line, const std::string& text) { Add(file, line, true, text); }

  int ErrorCount() const { return errors_; }
  int WarningCount() const { return warnings_; }
  // "PREFIXFILE:LINE: error: text", in the order found.
  void Print(std::FILE* out, const std::string& prefix) const;

 private:
  struct Finding {
    std::string file;
    int line;
    bool warning;
    std::string text;
  };
  void Add(const std::string& file, int line, bool warning, const std::string& text);

  std::vector<Finding> findings_;
  int errors_ = 0;
  int warnings_ = 0;
};

}  // namespace talvon::tool
