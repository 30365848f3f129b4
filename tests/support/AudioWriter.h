// Small sound and music files for the audio tests: a WAV of a square wave, a
// standard MIDI file of one note, and an audio test's shared steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvon::test {

// 16-bit PCM at the given rate and channel count; amplitude 0 gives silence.
std::string WavFile(int rate, int channels, int milliseconds, int amplitude = 8000);
// A WAV header as it is and a data chunk that claims data_length bytes
// while holding actual_bytes (of 8-bit mono samples at the given rate).
std::string WavWithDataLength(int rate, uint32_t data_length, size_t actual_bytes);
// A standard MIDI file of the given format and division holding each track's
// events (delta times included) as a track chunk.
std::string MidiFile(int format, int division, const std::vector<std::string>& tracks);
// Format 0 at 480 ticks a quarter: middle C held for the given time at the
// default tempo (120 beats a minute), then the end of track.
std::string MidiNote(int milliseconds);

}  // namespace talvon::test
