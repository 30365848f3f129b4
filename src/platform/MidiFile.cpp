#include "platform/MidiFile.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

namespace talvon {
namespace {

constexpr uint32_t kDefaultTempo = 500000;  // microseconds a quarter note: 120 beats a minute
constexpr uint64_t kLongestSongMs = 24ull * 3600 * 1000;

struct TempoChange {
  uint64_t tick;
  uint32_t tempo;
};

// The events of one track, read only as far as timing needs them.
class TrackReader {
 public:
  TrackReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // Walks the track to its end of track event (or its last byte), keeping
  // its length in ticks and its tempo changes; false if it is damaged.
  bool Read(uint64_t& end_tick, std::vector<TempoChange>& tempos) {
    uint64_t tick = 0;
    uint8_t status = 0;
    while (pos_ < size_) {
      uint32_t delta = 0;
      if (!ReadNumber(delta)) return false;
      tick += delta;
      bool ended = false;
      if (!ReadEvent(status, tick, tempos, ended)) return false;
      if (ended) break;
    }
    end_tick = tick;
    return true;
  }

 private:
  bool ReadByte(uint8_t& out) {
    if (pos_ >= size_) return false;
    out = data_[pos_++];
    return true;
  }

  // A variable-length quantity: at most four bytes of seven bits.
  bool ReadNumber(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t byte = 0;
      if (!ReadByte(byte)) return false;
      out = out << 7 | (byte & 0x7F);
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }

  bool Skip(uint32_t count) {
    if (count > size_ - pos_) return false;
    pos_ += count;
    return true;
  }

  bool ReadEvent(uint8_t& status, uint64_t tick, std::vector<TempoChange>& tempos, bool& ended) {
    uint8_t first = 0;
    if (!ReadByte(first)) return false;
    if (first == 0xFF) return ReadMeta(tick, tempos, ended);
    if (first == 0xF0 || first == 0xF7) {  // system exclusive, with its length
      uint32_t length = 0;
      return ReadNumber(length) && Skip(length);
    }
    if (first >= 0xF0) return true;  // another system message: a byte of its own
    uint32_t data_bytes;
    if (first & 0x80) {
      status = first;
      data_bytes = (status & 0xE0) == 0xC0 ? 1 : 2;  // program change and channel pressure take one
    } else {
      if (status == 0) return false;                 // running status with nothing to run on
      data_bytes = (status & 0xE0) == 0xC0 ? 0 : 1;  // the byte read was the first data byte
    }
    return Skip(data_bytes);
  }

  bool ReadMeta(uint64_t tick, std::vector<TempoChange>& tempos, bool& ended) {
    uint8_t type = 0;
    uint32_t length = 0;
    if (!ReadByte(type) || !ReadNumber(length) || length > size_ - pos_) return false;
    const uint8_t* payload = data_ + pos_;
    pos_ += length;
    if (type == 0x2F) ended = true;
    if (type == 0x51 && length == 3)
      tempos.push_back({tick, uint32_t{payload[0]} << 16 | payload[1] << 8 | payload[2]});
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

uint32_t GetU32(const uint8_t* p) { return uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Microseconds of a song of `ticks` ticks at the tempo changes (sorted by
// tick) that fall in it.
double TicksToMicroseconds(uint64_t ticks, const std::vector<TempoChange>& tempos, uint32_t ticks_per_quarter) {
  uint32_t tempo = kDefaultTempo;
  uint64_t at = 0;
  double microseconds = 0;
  for (const TempoChange& change : tempos) {
    if (change.tick > ticks) break;
    microseconds += double(change.tick - at) * tempo / ticks_per_quarter;
    at = change.tick;
    tempo = change.tempo;
  }
  return microseconds + double(ticks - at) * tempo / ticks_per_quarter;
}

// The tracks of a song: where each ends, in ticks, and its tempo changes.
struct Tracks {
  std::vector<uint64_t> end_ticks;
  std::vector<std::vector<TempoChange>> tempos;
};

// Reads up to `count` track chunks from `at`, skipping chunks of other kinds.
bool ReadTracks(const std::vector<uint8_t>& bytes, size_t at, uint16_t count, Tracks& tracks) {
  while (tracks.end_ticks.size() < count && bytes.size() - at >= 8) {
    const uint32_t length = GetU32(&bytes[at + 4]);
    const bool is_track = std::memcmp(&bytes[at], "MTrk", 4) == 0;
    at += 8;
    if (length > bytes.size() - at) return false;
    if (is_track) {
      uint64_t end = 0;
      std::vector<TempoChange> tempos;
      if (!TrackReader(&bytes[at], length).Read(end, tempos)) return false;
      tracks.end_ticks.push_back(end);
      tracks.tempos.push_back(std::move(tempos));
    }
    at += length;
  }
  return !tracks.end_ticks.empty();
}

double SongMicroseconds(const Tracks& tracks, uint16_t format, uint16_t division) {
  const auto& ends = tracks.end_ticks;
  if (division & 0x8000) {  // frames of a second and ticks of a frame: every tick is as long
    const uint32_t ticks_per_second = (256u - (division >> 8)) * (division & 0xFFu);
    const uint64_t ticks = format == 2 ? std::accumulate(ends.begin(), ends.end(), uint64_t{0})
                                       : *std::max_element(ends.begin(), ends.end());
    return ticks_per_second == 0 ? 0 : double(ticks) * 1e6 / ticks_per_second;
  }
  double microseconds = 0;
  if (format == 2) {  // one song after another, each with its own tempo
    for (size_t i = 0; i < ends.size(); ++i) microseconds += TicksToMicroseconds(ends[i], tracks.tempos[i], division);
    return microseconds;
  }
  // Tracks played together: one tempo map, as long as the longest track.
  std::vector<TempoChange> tempos;
  for (const auto& track : tracks.tempos) tempos.insert(tempos.end(), track.begin(), track.end());
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TempoChange& x, const TempoChange& y) { return x.tick < y.tick; });
  return TicksToMicroseconds(*std::max_element(ends.begin(), ends.end()), tempos, division);
}

}  // namespace

bool ReadMidiLength(const std::vector<uint8_t>& bytes, uint32_t& milliseconds) {
  if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) return false;
  const uint32_t header_length = GetU32(&bytes[4]);
  const uint16_t format = GetU16(&bytes[8]);
  const uint16_t count = GetU16(&bytes[10]);
  const uint16_t division = GetU16(&bytes[12]);
  if (header_length < 6 || header_length > bytes.size() - 8 || format > 2 || count == 0 || division == 0) return false;
  Tracks tracks;
  if (!ReadTracks(bytes, 8 + size_t{header_length}, count, tracks)) return false;
  milliseconds =
      static_cast<uint32_t>(std::min(SongMicroseconds(tracks, format, division) / 1000, double(kLongestSongMs)));
  return true;
}

}  // namespace talvon
