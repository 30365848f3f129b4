// What the runtime reads from a standard MIDI file itself: whether it is one,
// and how long its song lasts (the synthesiser reports the end of a song only
// after letting it ring out for seconds).
#pragma once

#include <cstdint>
#include <vector>

namespace talvon {

// The song's length in milliseconds, from the last event of its tracks and
// its tempo changes; false unless the bytes are a standard MIDI file (format
// 0, 1 or 2) whose every track can be read to its end.
bool ReadMidiLength(const std::vector<uint8_t>& bytes, uint32_t& milliseconds);

}  // namespace talvon
