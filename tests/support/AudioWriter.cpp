/*
 * Builds WAV and MIDI files in memory and returns them as strings. The WAV makers share one header
 * writer and add their own samples; the one-note file is a track handed to the general MIDI maker.
 * WAV numbers go low byte first, MIDI numbers high byte first.
 */
#include "AudioWriter.h"

#include <vector>

#include "LittleEndian.h"

namespace talvon::test {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

void PutWavHeader(std::vector<uint8_t>& out, int rate, int channels, int bits, uint32_t data_length) {
  const int frame = channels * bits / 8;
  PutTag(out, "RIFF");
  // Counts all that follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data chunk's
  // header, then the data. Summed in 64 bits, so a claimed length near the 32-bit limit does not
  // wrap here.
  PutLE(out, 36 + uint64_t{data_length}, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, channels, 2);
  PutLE(out, rate, 4);
  PutLE(out, rate * frame, 4);
  PutLE(out, frame, 2);
  PutLE(out, bits, 2);
  PutTag(out, "data");
  PutLE(out, data_length, 4);
}

void PutBE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::string WavFile(int rate, int channels, int milliseconds, int amplitude) {
  const int frames = rate * milliseconds / 1000;
  std::vector<uint8_t> out;
  PutWavHeader(out, rate, channels, 16, static_cast<uint32_t>(frames * channels * 2));
  for (int i = 0; i < frames; ++i) {
    const int value = (i / 20) % 2 ? amplitude : -amplitude;  // about 550 Hz at 22050 Hz
    for (int c = 0; c < channels; ++c) PutLE(out, static_cast<uint16_t>(value), 2);
  }
  return Text(out);
}

std::string WavWithDataLength(int rate, uint32_t data_length, size_t actual_bytes) {
  std::vector<uint8_t> out;
  PutWavHeader(out, rate, 1, 8, data_length);
  // 8-bit WAV samples are unsigned around 0x80, so these two lie 96 below and 96 above silence.
  for (size_t i = 0; i < actual_bytes; ++i) out.push_back(i % 40 < 20 ? 0x20 : 0xE0);
  return Text(out);
}

std::string MidiFile(int format, int division, const std::vector<std::string>& tracks) {
  std::vector<uint8_t> out;
  PutTag(out, "MThd");
  PutBE(out, 6, 4);
  PutBE(out, static_cast<uint32_t>(format), 2);
  PutBE(out, static_cast<uint32_t>(tracks.size()), 2);
  PutBE(out, static_cast<uint32_t>(division), 2);
  for (const std::string& track : tracks) {
    PutTag(out, "MTrk");
    PutBE(out, static_cast<uint32_t>(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
  }
  return Text(out);
}

std::string MidiNote(int milliseconds) {
  const uint32_t ticks = static_cast<uint32_t>(milliseconds * 480 / 500);
  // The lengths are given because the bytes include zeros, at which a plain C string would end.
  std::string track("\x00\x90\x3c\x64", 4);  // note on at once
  // The note's length as a variable-length quantity, then note off.
  std::string delta(1, static_cast<char>(ticks & 0x7F));
  // Seven bits a byte, the high bit set on all but the last: 1000 ms is 960 ticks, 0x3C0, written
  // 0x87 0x40.
  for (uint32_t rest = ticks >> 7; rest != 0; rest >>= 7)
    delta.insert(delta.begin(), static_cast<char>(0x80 | (rest & 0x7F)));
  track += delta + std::string("\x80\x3c\x00\x00\xff\x2f\x00", 7);
  return MidiFile(0, 480, {track});
}

}  // namespace talvon::test
