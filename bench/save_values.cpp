// Cost of a save holding one long value, as a game that stores its whole
// state in one JSON text makes it: the save writer putting the value on the
// disk and the save reader loading it again, against stdio writing (and
// syncing) and reading the same bytes, at 4 MiB and 64 MiB. A cost that
// grows with the size alone keeps the same ratio at both sizes.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ConfigFile.h"
#include "platform/host/GameFiles.h"
#include "support/Table.h"
#include "support/Timing.h"

namespace talvon {
namespace {

// JSON-like text with a line break now and then, which the writer escapes.
std::string StateText(size_t bytes) {
  std::string text;
  text.reserve(bytes);
  while (text.size() < bytes) text += "{\"day\":12,\"said\":\"caf\xe9 at the inn\"},";
  for (size_t at = 1000; at < text.size(); at += 4096) text[at] = '\n';
  return text.substr(0, bytes);
}

void PlainCopy(const std::string& path, const std::string& text) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
  fsync(fileno(out));
  std::fclose(out);
  std::vector<char> back(text.size());
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (std::fread(back.data(), 1, back.size(), in) != back.size()) std::perror("read");
  std::fclose(in);
}

bool Measure(const std::string& dir, size_t mib) {
  const std::string text = StateText(mib << 20);
  const std::string save = dir + "/state.sav", plain = dir + "/state.txt";
  ConfigFile file(ConfigKind::kSave);
  file.WriteString("", "state", text);
  bool whole = true;
  const std::vector<double> t = bench::SecondsPerCall({[&] {
                                                         file.Save(save);
                                                         ConfigFile again(ConfigKind::kSave);
                                                         again.Load(host::GameFiles().OpenForReading(save));
                                                         std::string value;
                                                         again.ReadString("", "state", value, SIZE_MAX, "");
                                                         whole = whole && value == text;
                                                       },
                                                       [&] { PlainCopy(plain, text); }},
                                                      bench::Rounds{0.01, 5});
  bench::TableRow("save of one " + std::to_string(mib) + " MiB value, written and loaded",
                  bench::Figure(t[0] * 1e3, "ms"), "stdio writing and reading its bytes", t[0] / t[1]);
  if (!whole) std::fprintf(stderr, "the value did not read back whole\n");
  return whole;
}

}  // namespace
}  // namespace talvon

int main() {
  char dir[] = "/tmp/talvon-save-values-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const bool ok = talvon::Measure(dir, 4) && talvon::Measure(dir, 64);
  for (const char* name : {"/state.sav", "/state.txt"}) std::remove((std::string(dir) + name).c_str());
  rmdir(dir);
  return ok ? 0 : 1;
}
