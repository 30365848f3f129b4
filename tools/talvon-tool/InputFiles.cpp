#include "tools/talvon-tool/InputFiles.h"

#include "platform/host/GameFiles.h"
#include "tools/talvon-tool/CommandLine.h"

namespace talvon::tool {

namespace {

using Json = nlohmann::json;

// Far beyond the largest map the runtime reads (64 MiB of cells) written as text.
constexpr size_t kMaxInputBytes = size_t{512} << 20;
// Tiled's deepest is a class property's members inside an object of a tile's
// collision group, about a dozen levels.
constexpr int kMaxJsonDepth = 64;

// Reads the text without building anything, stopping at the first syntax
// error or the first container nested too deep.
class DepthCheck : public Json::json_sax_t {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool key(string_t&) override { return true; }
  bool start_object(std::size_t) override { return Enter(); }
  bool start_array(std::size_t) override { return Enter(); }
  bool end_object() override { return Leave(); }
  bool end_array() override { return Leave(); }
  bool parse_error(std::size_t position, const std::string&, const Json::exception&) override {
    problem_ = "is not readable JSON (a syntax error at byte " + std::to_string(position) + ")";
    return false;
  }

  const std::string& Problem() const { return problem_; }

 private:
  bool Enter() {
    if (++depth_ <= kMaxJsonDepth) return true;
    problem_ = "nests lists and objects more than " + std::to_string(kMaxJsonDepth) + " deep";
    return false;
  }
  bool Leave() {
    --depth_;
    return true;
  }

  int depth_ = 0;
  std::string problem_;
};

}  // namespace

bool ReadInputFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  if (host::GameFiles().ReadWholeFile(path, bytes, kMaxInputBytes)) return true;
  error = "cannot read '" + Excerpt(path) + "' (missing, not a regular file, or over 512 MiB)";
  return false;
}

bool LoadJsonFile(const std::string& path, Json& json, std::string& error) {
  std::vector<uint8_t> text;
  if (!ReadInputFile(path, text, error)) return false;
  DepthCheck check;
  if (!Json::sax_parse(text.begin(), text.end(), &check)) {
    error = "'" + Excerpt(path) + "' " + check.Problem();
    return false;
  }
  json = Json::parse(text.begin(), text.end());
  return true;
}

}  // namespace talvon::tool
