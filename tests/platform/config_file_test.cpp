#include "platform/ConfigFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/GameFiles.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::TempDir;
using namespace std::string_literals;

// A file by its path, as the runtime opens one while no game is confined.
host::FileDescriptor Open(const std::string& path) { return host::GameFiles().OpenForReading(path); }

struct ParseCase {
  const char* name;
  std::string text;
  std::string section, key;
  std::string expected;  // "<missing>" when the key must not exist
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ConfigParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ConfigParse, ReadsKeyAsWritten) {
  const ParseCase& c = GetParam();
  TempDir dir;
  ConfigFile file;
  ASSERT_TRUE(file.Load(Open(dir.Write("f.ini", c.text))));
  std::string value;
  file.ReadString(c.section, c.key, value, 1000, "<missing>");
  EXPECT_EQ(value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, ConfigParse,
    testing::Values(ParseCase{"indented", "  a=1\n", "", "a", "1"},
                    ParseCase{"spaces_belong_to_key_and_value", "key = value\n", "", "key ", " value"},
                    ParseCase{"trailing_space_kept", "a=1  \n", "", "a", "1  "},
                    ParseCase{"crlf", "a=1\r\nb=2\r\n", "", "b", "2"},
                    // 510 characters and CR LF: the CR is the piece's last character, the LF still ends the line.
                    ParseCase{"crlf_after_a_full_piece", "k=" + std::string(508, 'v') + "\r\nz=1\r\n", "", "k",
                              std::string(508, 'v')},
                    // Files written before escapes held zero bytes only where they ended the text.
                    ParseCase{"zero_byte_ends_the_line", "a=1\0\nb=2\n"s, "", "a", "1"},
                    ParseCase{"zero_byte_before_crlf", "a=1\0\r\n"s, "", "a", "1"},
                    ParseCase{"zero_byte_ends_the_file", "a=1\0"s, "", "a", "1"},
                    ParseCase{"zero_byte_ends_a_full_piece", "k=" + std::string(508, 'v') + "\0z=1\n"s, "", "z", "1"},
                    ParseCase{"zero_byte_cuts_a_header", "[V]\n[Audio\0]\nx=1\n"s, "V", "x", "1"},
                    ParseCase{"zero_byte_cuts_a_key", "ab\0=c\n"s, "", "ab", "<missing>"},
                    ParseCase{"zero_byte_escapes_the_next", "a=1\0junk\n"s, "", "a", "1junk"},
                    ParseCase{"unclosed_header_ignored", "[Video]\n[Audio\nx=1\n", "Video", "x", "1"},
                    ParseCase{"header_with_trailing_text", "[Video] junk\nDriver=d\n", "Video", "Driver", "d"},
                    ParseCase{"empty_brackets_unnamed", "[V]\n[]\na=1\n", "", "a", "1"},
                    ParseCase{"case_sensitive_key", "[Video]\nDriver=d\n", "Video", "driver", "<missing>"},
                    ParseCase{"case_sensitive_section", "[Video]\nDriver=d\n", "video", "Driver", "<missing>"},
                    ParseCase{"repeated_key_replaces", "a=1\na=2\n", "", "a", "2"},
                    ParseCase{"value_holds_equals", "a=b=c\n", "", "a", "b=c"},
                    ParseCase{"semicolon_is_not_comment", ";x=1\n", "", ";x", "1"},
                    ParseCase{"line_without_equals_ignored", "hello\n", "", "hello", "<missing>"},
                    ParseCase{"empty_value_found", "a=\n", "", "a", ""},
                    ParseCase{"no_final_newline", "a=7", "", "a", "7"},
                    ParseCase{"section_continues", "[S]\na=1\n[T]\nb=2\n[S]\nc=3\n", "S", "c", "3"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ConfigFile, LongLineIsCutIntoPieces) {
  TempDir dir;
  const std::string value(520, 'v');
  ConfigFile file;
  file.Load(Open(dir.Write("f.ini", "k=" + value + "\nz=1\n")));
  std::string read;
  file.ReadString("", "k", read, 1000, "");
  EXPECT_EQ(read, value.substr(0, 509));
  ASSERT_EQ(file.Sections().size(), 1u);
  EXPECT_EQ(file.Sections()[0].entries.size(), 2u);  // the 11-character rest holds no '='
}

TEST(ConfigFile, OnlyRegularFilesOfBoundedSizeAreRead) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);  // opening it to read would wait for a writer
  const std::string big = dir.Write("big.ini", "a=1\n");
  ASSERT_EQ(truncate(big.c_str(), (16 << 20) + 1), 0);
  for (const std::string& path : {dir / "pipe", dir.Path(), big}) {
    ConfigFile file;
    EXPECT_TRUE(file.Load(Open(path)));
    EXPECT_TRUE(file.Sections().empty()) << path;
  }
}

TEST(ConfigFile, TypedGetters) {
  TempDir dir;
  ConfigFile file;
  file.Load(Open(dir.Write("f.ini",
                           "n=  -42xyz\nw=word\nyes=yes\ntwo=2\nbig=99999999999\nd=0.25\n"
                           "small=-99999999999\nmin=-2147483648\nbelow=-2147483649\n")));
  int n = 0;
  file.ReadInt("", "n", n, 5);
  EXPECT_EQ(n, -42);
  file.ReadInt("", "w", n, 5);
  EXPECT_EQ(n, 0);
  file.ReadInt("", "missing", n, 5);
  EXPECT_EQ(n, 5);
  file.ReadInt("", "big", n, 5);
  EXPECT_EQ(n, INT32_MAX);
  for (const char* key : {"small", "min", "below"}) {
    file.ReadInt("", key, n, 5);
    EXPECT_EQ(n, INT32_MIN) << key;
  }
  bool b = true;
  file.ReadBool("", "yes", b, true);
  EXPECT_FALSE(b);
  file.ReadBool("", "two", b, false);
  EXPECT_TRUE(b);
  double d = 0;
  file.ReadDouble("", "d", d, 1.0);
  EXPECT_DOUBLE_EQ(d, 0.25);
  std::string s;
  file.ReadString("", "w", s, 3, "");
  EXPECT_EQ(s, "wo");
}

TEST(ConfigFile, SaveWritesUnnamedSectionFirstAndRoundTrips) {
  TempDir dir;
  ConfigFile file;
  file.WriteString("Video", "Driver", "d");
  file.WriteInt("", "level", 3);
  file.WriteDouble("", "ratio", 0.25);
  file.WriteBool("Video", "On", true);
  ASSERT_TRUE(file.Save(dir / "out.ini"));
  EXPECT_EQ(test::ReadFile(dir / "out.ini"), "level=3\nratio=0.250000\n\n[Video]\nDriver=d\nOn=1\n\n");

  ConfigFile again;
  again.Load(Open(dir / "out.ini"));
  ASSERT_EQ(again.Sections().size(), 2u);
  EXPECT_EQ(again.Sections()[0].name, "");
  EXPECT_EQ(again.Sections()[1].entries[0].key, "Driver");
  EXPECT_FALSE(again.Save(dir / "no/such/dir/x.ini"));
}

struct RoundTripCase {
  const char* name;
  std::string section, key, value;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

class ConfigRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// An entry that forged a line or a section would show up as another entry,
// or move the one written after it.
TEST_P(ConfigRoundTrip, ReadsBackWholeAndAlone) {
  const RoundTripCase& c = GetParam();
  for (const ConfigKind kind : {ConfigKind::kSettings, ConfigKind::kSave}) {
    TempDir dir;
    ConfigFile file(kind);
    file.WriteString(c.section, c.key, c.value);
    file.WriteString(c.section, "after", "1");
    ASSERT_TRUE(file.Save(dir / "f.ini"));
    ConfigFile again(kind);
    again.Load(Open(dir / "f.ini"));
    ASSERT_EQ(again.Sections().size(), 1u);
    EXPECT_EQ(again.Sections()[0].name, c.section);
    Entries entries;
    for (const ConfigEntry& entry : again.Sections()[0].entries) entries.emplace_back(entry.key, entry.value);
    EXPECT_EQ(entries, (Entries{{c.key, c.value}, {"after", "1"}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Escapes, ConfigRoundTrip,
                         testing::Values(RoundTripCase{"header_in_key", "", "x\n[other]\ny", "1"},
                                         RoundTripCase{"entry_in_value", "", "v", "x\nevil=1\n[other]"},
                                         RoundTripCase{"carriage_returns", "", "a\r\nb\r", "\r\n\r"},
                                         RoundTripCase{"zero_bytes", "", "\0k\0"s, "x\0"s},
                                         RoundTripCase{"escape_lookalikes", "", "\0n"s, "\0r\0\0"s},
                                         RoundTripCase{"equals_in_key", "", "a=b=", "=c"},
                                         RoundTripCase{"bracket_leads_key", "", "[other]", "[x]"},
                                         RoundTripCase{"space_leads_key", "", "  indented", " v "},
                                         RoundTripCase{"tab_leads_key", "", "\tk", "\t"},
                                         RoundTripCase{"form_feed_leads_key", "", "\f\vk", "\v"},
                                         // Each on a line of its own: a line longer than a piece is cut.
                                         RoundTripCase{"every_byte_in_key", "", AllBytes(), "v"},
                                         RoundTripCase{"every_byte_in_value", "", "k", AllBytes()},
                                         RoundTripCase{"header_in_section_name", "S]\n[other", "k", "v"},
                                         RoundTripCase{"every_byte_in_section_name", AllBytes(), AllBytes(), "v"}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                           return std::string(info.param.name);
                         });

Entries EntriesOf(const ConfigFile& file) {
  Entries entries;
  for (const ConfigEntry& entry : file.Sections().at(0).entries) entries.emplace_back(entry.key, entry.value);
  return entries;
}

// The settings reader takes a line of more than 511 characters as several,
// keeping the first: the rest is never written, so a long value can't forge
// a section or a key with its tail. A save keeps the value whole.
TEST(ConfigFile, ALongValueForgesNothingWithItsTail) {
  for (const std::string& tail : {"[other]"s, "evil=1"s, "\n[other]"s, std::string(100000, 'y') + "\nevil=1"}) {
    for (const ConfigKind kind : {ConfigKind::kSettings, ConfigKind::kSave}) {
      TempDir dir;
      ConfigFile file(kind);
      file.WriteString("", "k", std::string(509, 'x') + tail);
      file.WriteString("", "after", "1");
      ASSERT_TRUE(file.Save(dir / "f.ini"));
      ConfigFile again(kind);
      again.Load(Open(dir / "f.ini"));
      ASSERT_EQ(again.Sections().size(), 1u) << tail.substr(0, 10);
      const std::string kept = kind == ConfigKind::kSave ? std::string(509, 'x') + tail : std::string(509, 'x');
      EXPECT_EQ(EntriesOf(again), (Entries{{"k", kept}, {"after", "1"}})) << tail.substr(0, 10);
    }
  }
}

// A save written by hand or by an older writer reads its long lines whole;
// settings go on reading them in pieces, the tail of one forging a key.
TEST(ConfigFile, ASaveReadsALongLineWhole) {
  TempDir dir;
  const std::string path = dir.Write("f.ini", "k=" + std::string(600, 'v') + "z=1\r\nn=2\n");
  ConfigFile save(ConfigKind::kSave);
  save.Load(Open(path));
  EXPECT_EQ(EntriesOf(save), (Entries{{"k", std::string(600, 'v') + "z=1"}, {"n", "2"}}));
  ConfigFile settings;
  settings.Load(Open(path));
  EXPECT_EQ(EntriesOf(settings),
            (Entries{{"k", std::string(509, 'v')}, {std::string(91, 'v') + "z", "1"}, {"n", "2"}}));
}

// Wide text is marked where it starts, so 8-bit text of the same bytes is
// another text: as a value it reads back 8-bit, as a key it is another key.
TEST(ConfigFile, WideTextIsMarkedAndKeptApart) {
  TempDir dir;
  const std::string euro = "\xe2\x82\xac";
  ConfigFile file(ConfigKind::kSave);
  file.WriteText("", ConfigText{euro, false}, ConfigText{euro, false});
  file.WriteText("", ConfigText{euro, true}, ConfigText{euro + "\n[x]", true});
  file.WriteText("", ConfigText{" u", true}, ConfigText{"", true});
  ASSERT_TRUE(file.Save(dir / "f.sav"));
  EXPECT_EQ(test::ReadFile(dir / "f.sav"),
            euro + "=" + euro + "\n" + "\0u"s + euro + "=" + "\0u"s + euro + "\0n[x]\n"s + "\0u\0 u=\0u\n\n"s);

  ConfigFile again(ConfigKind::kSave);
  again.Load(Open(dir / "f.sav"));
  ASSERT_EQ(again.Sections().at(0).entries.size(), 3u);
  for (const auto& [key, value] : {std::pair{ConfigText{euro, false}, ConfigText{euro, false}},
                                   {ConfigText{euro, true}, ConfigText{euro + "\n[x]", true}},
                                   {ConfigText{" u", true}, ConfigText{"", true}}}) {
    const ConfigEntry* entry = again.FindText("", key);
    ASSERT_TRUE(entry) << key.bytes;
    EXPECT_EQ(entry->value, value.bytes);
    EXPECT_EQ(entry->wide_value, value.wide) << key.bytes;
  }
  std::string narrow;
  again.ReadString("", euro, narrow, 100, "");
  EXPECT_EQ(narrow, euro);
}

// A save holds what a game stored, far beyond the 16 MiB of settings; one
// too large to read is not taken for an empty file.
TEST(ConfigFile, SavesAreReadFarBeyondSettings) {
  TempDir dir;
  const std::string big = dir.Write("big.sav", "k=" + std::string(17 << 20, 'v') + "\n");
  ConfigFile save(ConfigKind::kSave);
  EXPECT_TRUE(save.LoadWhole(Open(big)));
  std::string value;
  save.ReadString("", "k", value, SIZE_MAX, "");
  EXPECT_EQ(value.size(), size_t{17} << 20);
  ConfigFile settings;
  EXPECT_FALSE(settings.LoadWhole(Open(big)));

  const std::string huge = dir.Write("huge.sav", "k=1\n");
  ASSERT_EQ(truncate(huge.c_str(), (off_t{2} << 30) + 1), 0);  // sparse: no disk taken
  ConfigFile too_big(ConfigKind::kSave);
  EXPECT_FALSE(too_big.LoadWhole(Open(huge)));
  EXPECT_TRUE(too_big.LoadWhole(host::FileDescriptor()));  // no file: empty
  EXPECT_TRUE(too_big.Sections().empty());
}

// Escapes are part of the file format, and text without them is written as
// it always was.
TEST(ConfigFile, WritesEscapesAfterAZeroByteAndOtherTextAsItIs) {
  TempDir dir;
  ConfigFile file;
  file.WriteString("", " k=\n", "v\r\0"s);
  file.WriteString("", "a[b ", " [x]=y\t");
  file.WriteString("S]", "\0"s, "");
  ASSERT_TRUE(file.Save(dir / "f.ini"));
  EXPECT_EQ(test::ReadFile(dir / "f.ini"),
            "\0 k\0=\0n=v\0r\0"
            "0\n"
            "a[b = [x]=y\t\n\n"
            "[S\0]]\n\0"
            "0=\n\n"s);
}

TEST(ConfigFile, OneShotReadersKeepDefaultsForMissingFile) {
  int value = 0;
  EXPECT_TRUE(ReadConfigInt(host::GameFiles(), "/nonexistent/engine.ini", "Audio", "BitRate", value, 22050));
  EXPECT_EQ(value, 22050);
  std::string text;
  EXPECT_TRUE(ReadConfigString(host::GameFiles(), "/nonexistent/engine.ini", "Video", "Driver", text, 500, "unknown"));
  EXPECT_EQ(text, "unknown");

  TempDir dir;
  const std::string path = dir.Write("e.ini", "[Audio]\nBitRate=44100\n");
  ReadConfigInt(host::GameFiles(), path, "Audio", "BitRate", value, 22050);
  EXPECT_EQ(value, 44100);
}

}  // namespace
}  // namespace talvon
