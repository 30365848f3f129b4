// Drawing the map as the party sees it: the camera kept inside the party's
// layer, the visible cells of every layer from the bottom up, each layer's
// characters and doodads sorted by their screen y, and the colour mask over
// all of it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/MapObjects.h"
#include "engine/Party.h"
#include "platform/Screen.h"
#include "resources/Map.h"

namespace talvon {

struct ScreenPoint {
  int x;
  int y;
};

class MapView {
 public:
  // Drawn on the screen, through its driver.
  MapView(Screen& screen, const Map& map, const Party& party, const MapObjects& objects)
      : screen_(screen), map_(map), party_(party), objects_(objects) {}

  // The point shown at the screen's centre for a camera on (x, y): at least
  // half a screen from the top-left of the party's layer and, applied last,
  // from its bottom-right, so a layer smaller than the screen is pinned to
  // the bottom-right.
  ScreenPoint ClampCamera(int x, int y) const;
  // Where a map position shows with the camera on `camera` (unclamped).
  ScreenPoint MapToScreen(ScreenPoint camera, int x, int y) const;

  // Clears the screen and draws one frame, without presenting it.
  void Render(ScreenPoint camera, RGBA mask);

 private:
  struct DrawItem {
    int x;  // where the image's top-left goes
    int y;
    int sort_y;  // the position's screen y
    ImageHandle image;
  };

  void DrawTiles(const MapLayer& layer, ScreenPoint centre) const;
  void DrawSprites(int layer, ScreenPoint centre);
  void Push(const Spriteset& spriteset, ScreenPoint centre, int x, int y, int direction, int frame);

  Screen& screen_;
  const Map& map_;
  const Party& party_;
  const MapObjects& objects_;
  std::vector<DrawItem> items_;  // one layer's sprites; kept to reuse its room
};

}  // namespace talvon
