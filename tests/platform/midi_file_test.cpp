// The length of a MIDI song, read from its events and tempo changes, and the
// files that are no standard MIDI file.
#include "platform/MidiFile.h"

#include <gtest/gtest.h>

#include "support/AudioWriter.h"
#include "support/TempDir.h"

namespace talvon {
namespace {

using test::MidiFile;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

const std::string kEnd("\x00\xff\x2f\x00", 4);
// 480 ticks (0x83 0x60) then a note off, at 480 ticks a quarter: 500 ms at the default tempo.
const std::string kQuarter("\x00\x90\x3c\x64\x83\x60\x80\x3c\x00", 9);
// Tempo 250000 us a quarter (twice as fast), at once.
const std::string kFaster("\x00\xff\x51\x03\x03\xd0\x90", 7);

TEST(MidiLength, FromTicksTempoAndDivision) {
  const struct {
    const char* name;
    std::string file;
    uint32_t milliseconds;
  } cases[] = {
      {"one_quarter", MidiFile(0, 480, {kQuarter + kEnd}), 500},
      {"faster_tempo", MidiFile(0, 480, {kFaster + kQuarter + kEnd}), 250},
      {"tempo_change_midway", MidiFile(0, 480, {kQuarter + kFaster + kQuarter + kEnd}), 750},
      // Format 1: the tempo of the first track holds for the others; the longest track counts.
      {"tempo_map_track", MidiFile(1, 480, {kFaster + kEnd, kQuarter + kQuarter + kEnd}), 500},
      // Format 2: songs one after another, each at its own tempo.
      {"sequential_songs", MidiFile(2, 480, {kFaster + kQuarter + kEnd, kQuarter + kEnd}), 750},
      // 25 frames of 40 ticks a second: 480 ticks are 480 ms, whatever the tempo.
      {"timecode", MidiFile(0, 0xE728, {kFaster + kQuarter + kEnd}), 480},
      // Running status: the second note on has no status byte of its own.
      {"running_status",
       MidiFile(0, 480, {std::string("\x00\x90\x3c\x64\x83\x60\x3e\x64\x83\x60\x80\x3c\x00", 13) + kEnd}), 1000},
      // System exclusive data and an end of track before the chunk ends.
      {"sysex_and_early_end",
       MidiFile(0, 480, {std::string("\x00\xf0\x03\x7e\x7f\xf7", 6) + kQuarter + kEnd + "\x83\x60\x90"}), 500},
      {"no_end_of_track", MidiFile(0, 480, {kQuarter}), 500},
  };
  for (const auto& c : cases) {
    uint32_t length = 0;
    ASSERT_TRUE(ReadMidiLength(Bytes(c.file), length)) << c.name;
    EXPECT_EQ(length, c.milliseconds) << c.name;
  }
  uint32_t length = 0;
  ASSERT_TRUE(ReadMidiLength(
      Bytes(test::ReadFile(std::string(TALVON_TEST_DATA) + "/audio/midi/test-c-major-scale.mid")), length));
  EXPECT_GT(length, 1000u);
  EXPECT_LT(length, 10000u);
}

TEST(MidiLength, DamagedOrOtherFilesAreRefused) {
  const std::string file = MidiFile(0, 480, {kQuarter + kEnd});
  std::string long_track = file;
  long_track[21] = '\x40';  // the track claims more bytes than there are
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"other_signature", "RIFF" + file.substr(4)},
      {"header_only", file.substr(0, 14)},
      {"format_3", MidiFile(3, 480, {kQuarter + kEnd})},
      {"no_tracks", MidiFile(1, 480, {})},
      {"division_0", MidiFile(0, 0, {kQuarter + kEnd})},
      {"track_past_the_end", long_track},
      {"running_status_first", MidiFile(0, 480, {std::string("\x00\x3c\x64", 3) + kEnd})},
      {"cut_in_an_event", MidiFile(0, 480, {std::string("\x00\x90\x3c", 3)})},
      {"meta_past_the_end", MidiFile(0, 480, {std::string("\x00\xff\x01\x40text", 8)})},
      {"delta_of_five_bytes", MidiFile(0, 480, {std::string("\x81\x81\x81\x81\x01\x90\x3c\x64", 8) + kEnd})},
  };
  for (const auto& c : cases) {
    uint32_t length = 7;
    EXPECT_FALSE(ReadMidiLength(Bytes(c.file), length)) << c.name;
  }
}

}  // namespace
}  // namespace talvon
