#include "engine/MapView.h"

#include <algorithm>

namespace talvon {
namespace {

// Cells this far beyond the screen's half are still visited, so that a
// tile partly on screen is never missed.
constexpr int kMarginCells = 2;

}  // namespace

ScreenPoint MapView::ClampCamera(int x, int y) const {
  const int hw = screen_.Width() / 2;
  const int hh = screen_.Height() / 2;
  const MapLayer* layer = map_.GetLayer(party_.Place().layer);
  const Tileset& tileset = map_.GetTileset();
  const int64_t width = layer ? int64_t{layer->GetWidth()} * tileset.GetTileWidth() : 0;
  const int64_t height = layer ? int64_t{layer->GetHeight()} * tileset.GetTileHeight() : 0;
  const int64_t cx = std::min<int64_t>(std::max(x, hw), width - hw);
  const int64_t cy = std::min<int64_t>(std::max(y, hh), height - hh);
  return ScreenPoint{static_cast<int>(cx), static_cast<int>(cy)};
}

ScreenPoint MapView::MapToScreen(ScreenPoint camera, int x, int y) const {
  return ScreenPoint{x - camera.x + screen_.Width() / 2, y - camera.y + screen_.Height() / 2};
}

void MapView::Render(ScreenPoint camera, RGBA mask) {
  const ScreenPoint centre = ClampCamera(camera.x, camera.y);
  screen_.Clear();
  for (int layer = 0; layer < map_.GetLayerCount(); ++layer) {
    DrawTiles(*map_.GetLayer(layer), centre);
    DrawSprites(layer, centre);
  }
  screen_.Video().ApplyColorMask(mask);
}

// Visits only the cells on screen and a margin around it, row by row.
void MapView::DrawTiles(const MapLayer& layer, ScreenPoint centre) const {
  const int tw = map_.GetTileset().GetTileWidth();
  const int th = map_.GetTileset().GetTileHeight();
  const int hw = screen_.Width() / 2;
  const int hh = screen_.Height() / 2;
  const int tx = centre.x / tw;
  const int ty = centre.y / th;
  const int ox = centre.x % tw;
  const int oy = centre.y % th;
  // Column offsets i with 0 <= tx + i < width, within the margin.
  const int first_i = std::max(-(hw / tw) - kMarginCells, -tx);
  const int last_i = std::min(hw / tw + kMarginCells - 1, layer.GetWidth() - 1 - tx);
  const int first_j = std::max(-(hh / th) - kMarginCells, -ty);
  const int last_j = std::min(hh / th + kMarginCells - 1, layer.GetHeight() - 1 - ty);
  const int32_t* cells = layer.GetCells().data();
  for (int j = first_j; j <= last_j; ++j) {
    const int32_t* row = cells + static_cast<size_t>(ty + j) * layer.GetWidth() + tx;
    const int screen_y = j * th - oy + hh;
    for (int i = first_i; i <= last_i; ++i) {
      if (ImageHandle image = map_.GetTileImage(row[i])) screen_.Video().BlitImage(image, i * tw - ox + hw, screen_y);
    }
  }
}

void MapView::DrawSprites(int layer, ScreenPoint centre) {
  items_.clear();
  for (const PartyMember& member : party_.Members()) {
    const PartyPlace& place = member.place;
    if (place.layer == layer) Push(*member.spriteset, centre, place.x, place.y, place.direction, member.frame);
  }
  for (const auto& person : objects_.Persons()) {
    const PartyPlace& place = person->place;
    if (place.layer == layer && !person->removed) {
      Push(*person->spriteset, centre, place.x, place.y, place.direction, person->frame);
    }
  }
  for (const MapDoodad& doodad : objects_.Doodads()) {
    const MapEntity& entity = *doodad.entity;
    if (entity.layer == layer) Push(*doodad.spriteset, centre, entity.x, entity.y, 0, doodad.frame);
  }
  // Further down the map is drawn over what lies above it; equal rows keep
  // the order above (party, persons, doodads).
  std::stable_sort(items_.begin(), items_.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.sort_y < b.sort_y; });
  for (const DrawItem& item : items_) screen_.Video().BlitImage(item.image, item.x, item.y);
}

// A spriteset without the direction, or a direction without frames, draws nothing.
void MapView::Push(const Spriteset& spriteset, ScreenPoint centre, int x, int y, int direction, int frame) {
  ImageHandle image = spriteset.GetFrameImage(direction, frame);
  if (!image) return;
  const ScreenPoint at = MapToScreen(centre, x, y);
  const int hot_x = (spriteset.GetBaseX1() + spriteset.GetBaseX2()) / 2;
  const int hot_y = (spriteset.GetBaseY1() + spriteset.GetBaseY2()) / 2;
  items_.push_back(DrawItem{at.x - hot_x, at.y - hot_y, at.y, image});
}

}  // namespace talvon
