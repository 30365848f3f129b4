// The colours the window style, the arrows and the title share: gold on deep
// blue, outlined in near-black violet.
#pragma once

#include "Canvas.h"

namespace art {

inline const Color kOutline = Rgb(22, 14, 38);
inline const Color kGoldLight = Rgb(255, 236, 170);
inline const Color kGold = Rgb(226, 176, 84);
inline const Color kBronze = Rgb(160, 106, 46);
inline const Color kInside = Rgb(22, 28, 70, 235);

}  // namespace art
