// The demo's music as General MIDI files (format 0), played by the runtime's
// soundfont: a light village tune and a slow, echoing cave theme. Each song
// is a few voices, each a list of notes in beats; the runtime loops a song at
// its length.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "DemoArt.h"

namespace demo {
namespace {

constexpr int kTicksPerBeat = 96;

struct Note {
  int pitch;  // MIDI note number; 0 is a rest
  float beats;
};

struct Voice {
  int channel;
  int program;  // General MIDI instrument, 0-based
  int velocity;
  std::vector<Note> notes;
};

struct Event {
  uint32_t tick;
  std::vector<uint8_t> bytes;
};

void PutVariable(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (count--) out.push_back(static_cast<uint8_t>(groups[count] | (count ? 0x80 : 0)));
}

void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  while (bytes--) out.push_back(static_cast<uint8_t>(value >> (8 * bytes)));
}

std::vector<uint8_t> EncodeSong(int beats_per_minute, const std::vector<Voice>& voices) {
  std::vector<Event> events;
  const uint32_t tempo = 60000000 / beats_per_minute;
  events.push_back({0, {0xFF, 0x51, 3, uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo)}});
  uint32_t end = 0;
  for (const Voice& voice : voices) {
    const uint8_t ch = static_cast<uint8_t>(voice.channel);
    events.push_back({0, {uint8_t(0xC0 | ch), uint8_t(voice.program)}});
    uint32_t tick = 0;
    for (const Note& note : voice.notes) {
      const uint32_t length = static_cast<uint32_t>(note.beats * kTicksPerBeat);
      if (note.pitch > 0) {
        events.push_back({tick, {uint8_t(0x90 | ch), uint8_t(note.pitch), uint8_t(voice.velocity)}});
        events.push_back({tick + length - 4, {uint8_t(0x80 | ch), uint8_t(note.pitch), 0}});
      }
      tick += length;
    }
    end = std::max(end, tick);
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
  std::vector<uint8_t> track;
  uint32_t now = 0;
  for (const Event& event : events) {
    PutVariable(track, event.tick - now);
    now = event.tick;
    track.insert(track.end(), event.bytes.begin(), event.bytes.end());
  }
  PutVariable(track, end - now);  // the song lasts its whole last bar
  track.insert(track.end(), {0xFF, 0x2F, 0});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
  PutBig(file, kTicksPerBeat, 2);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  PutBig(file, static_cast<uint32_t>(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

// Repeats a pattern of notes, each pitch moved by the given steps in turn
// (one step a repetition).
std::vector<Note> Repeated(const std::vector<Note>& pattern, const std::vector<int>& shifts) {
  std::vector<Note> out;
  for (int shift : shifts)
    for (Note note : pattern) {
      if (note.pitch) note.pitch += shift;
      out.push_back(note);
    }
  return out;
}

std::vector<Voice> Village() {
  const std::vector<Note> melody = {{72, 1},    {74, 0.5f}, {76, 0.5f}, {79, 1},    {76, 1},    {77, 1},    {76, 0.5f},
                                    {74, 0.5f}, {72, 2},    {74, 1},    {76, 0.5f}, {77, 0.5f}, {79, 1},    {81, 1},
                                    {79, 1.5f}, {77, 0.5f}, {76, 2},    {72, 1},    {74, 0.5f}, {76, 0.5f}, {79, 1},
                                    {84, 1},    {81, 1},    {79, 0.5f}, {77, 0.5f}, {76, 2},    {74, 1},    {77, 1},
                                    {76, 1},    {74, 1},    {72, 3},    {0, 1}};
  // C, F, G, C under each half of the tune, a bar each.
  const std::vector<Note> bass_bar = {{48, 1}, {55, 1}, {52, 1}, {55, 1}};
  const std::vector<Note> chord_bar = {{64, 4}};
  return {
      {0, 73, 96, melody},                                           // flute
      {1, 32, 84, Repeated(bass_bar, {0, 5, 7, 0, 0, 5, 7, 0})},     // acoustic bass
      {2, 46, 60, Repeated(chord_bar, {0, 1, -2, 0, 0, 1, -2, 0})},  // harp
  };
}

std::vector<Voice> Cave() {
  const std::vector<Note> bell = {{69, 1.5f}, {72, 0.5f}, {76, 2},    {74, 1.5f}, {72, 0.5f},
                                  {71, 2},    {69, 1.5f}, {67, 0.5f}, {64, 2},    {0, 4}};
  const std::vector<Note> drone = {{45, 8}};
  return {
      {0, 10, 80, Repeated(bell, {0, -3})},         // music box
      {1, 89, 64, Repeated(drone, {0, 3, -2, 0})},  // warm pad
  };
}

}  // namespace

bool MakeSong(const std::string& path, const std::string& which) {
  std::vector<uint8_t> bytes;
  if (which == "village")
    bytes = EncodeSong(108, Village());
  else if (which == "cave")
    bytes = EncodeSong(66, Cave());
  else
    return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace demo
