// The page's sound as the web build's outputs reach it: messages posted from
// the worker ({audio: {...}}, the fields web/page/audio.js describes), which
// the page hands to its AudioHost.
#pragma once

#include <cstdint>
#include <vector>

namespace talvon {

class Audio;

namespace web {

// A new id for a sound or a song, unique while audio lives.
int NextAudioId(Audio& audio);

// {op, id}: start-sound, free-sound, play-music, stop-music, free-music, close.
void PostAudioCommand(const char* op, int id);
// {op, id, kind, bytes, endMs}: load-sound, load-music; the page gets a copy
// of the bytes.
void PostAudioFile(const char* op, int id, const char* kind, const std::vector<uint8_t>& bytes, uint32_t end_ms);

}  // namespace web
}  // namespace talvon
