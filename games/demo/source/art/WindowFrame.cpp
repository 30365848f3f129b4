// The demo's window style as a picture of nine 8 x 8 cells (corners, edges
// and background on a 3 x 3 grid) for talvon-tool windowstyle: a wooden frame
// with brass corners around dark parchment.
#include <algorithm>

#include "DemoArt.h"
#include "Files.h"
#include "Pixels.h"

namespace demo {

bool MakeWindowFrame(const std::string& path) {
  constexpr int kCell = 8;
  art::Canvas picture(3 * kCell, 3 * kCell);
  const art::Color inside = art::Rgb(40, 30, 24, 230), wood = art::Rgb(140, 90, 44), dark = art::Rgb(70, 42, 20);
  const art::Color light = art::Rgb(196, 140, 80), brass = art::Rgb(236, 196, 96);
  for (int y = 0; y < 3 * kCell; ++y)
    for (int x = 0; x < 3 * kCell; ++x) {
      const int edge = std::min(std::min(x, y), std::min(3 * kCell - 1 - x, 3 * kCell - 1 - y));
      art::Color c = inside;
      if (edge == 0)
        c = dark;
      else if (edge <= 2)
        c = light;
      else if (edge <= 4)
        c = wood;
      else if (edge == 5)
        c = dark;
      picture.Set(x, y, c);
    }
  // Brass studs in the corners.
  for (int cx : {3, 3 * kCell - 4})
    for (int cy : {3, 3 * kCell - 4}) FillRect(picture, cx - 1, cy - 1, 2, 2, brass);
  return art::WritePng(path, picture);
}

}  // namespace demo
