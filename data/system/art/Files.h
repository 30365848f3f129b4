// The file formats the system art is written in: PNG images, the engine's
// ".rws" window styles (version 2) and WAV sounds (16-bit mono PCM).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

bool WritePng(const std::string& path, const Canvas& canvas);

// The nine parts in file order: upper-left, top, upper-right, right,
// lower-right, bottom, lower-left, left, background.
bool WriteWindowStyle(const std::string& path, const std::array<Canvas, 9>& parts);

// Samples -1..1, clipped.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate);

}  // namespace art
