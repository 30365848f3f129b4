// The system resources, each painted or synthesised by a function of its own
// and written to the given path. False when the file cannot be written (or,
// for the intro, a font cannot be read).
#pragma once

#include <string>

namespace art {

bool MakeWindowStyle(const std::string& path);
bool MakeArrow(const std::string& path);
bool MakeUpArrow(const std::string& path);
bool MakeDownArrow(const std::string& path);
// The title uses the serif and sans fonts given (DejaVu's).
bool MakeIntroImage(const std::string& path, const std::string& serif_font, const std::string& sans_font);
bool MakeIntroSound(const std::string& path);
// The desktop icon, size x size pixels.
bool MakeIcon(const std::string& path, int size);

}  // namespace art
