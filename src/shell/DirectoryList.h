// The sub-directories of a directory whose names do not begin with a dot
// (so neither "." nor ".." nor hidden ones), and with archives_too its .zip
// files (zipped games), read once when the list is made and then taken one
// by one.
#pragma once

#include <string>
#include <vector>

namespace talvon {

class DirectoryList {
 public:
  // An unreadable directory gives an empty list.
  explicit DirectoryList(const std::string& directory, bool archives_too = false);

  bool AtEnd() const { return cursor_ >= names_.size(); }
  // The name at the cursor, which moves on; only while not AtEnd().
  const std::string& Next() { return names_[cursor_++]; }

 private:
  std::vector<std::string> names_;
  size_t cursor_ = 0;
};

}  // namespace talvon
