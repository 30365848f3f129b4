// Shapes drawn straight on the screen: Point, Line, Rectangle and
// OutlinedRectangle, blended by their colour's alpha, inside the clipping
// rectangle, and skipped (as text and images are) while a paced script is
// late; and spritesets' frames, which are images.
#include <algorithm>
#include <cstdint>

#include "engine/EngineAdditions.h"
#include "engine/GamePaths.h"
#include "platform/Screen.h"
#include "platform/VideoDriver.h"
#include "resources/Image32.h"
#include "resources/Spriteset.h"
#include "script/Library.h"

namespace talvon::library {

namespace {

// The span [from, to] of one axis cut to the clipping rectangle's [clip,
// clip + size): its start and length, the length 0 or less when it misses.
struct Span {
  int64_t start;
  int64_t length;
};
Span InClip(int64_t from, int64_t to, int64_t clip, int64_t size) {
  const int64_t low = std::max<int64_t>(std::min(from, to), clip);
  const int64_t high = std::min<int64_t>(std::max(from, to), clip + size - 1);
  return Span{low, high - low + 1};
}

// Draws the shape with corners (x1, y1) and (x2, y2) through a picture of
// its part inside the clipping rectangle: `draw` paints the picture, told
// where its top-left lies, and the picture is blended onto the screen.
// However far a shape reaches, the picture is at most the clip, which lies
// inside the screen.
template <typename Draw>
void DrawShape(const Screen& screen, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Draw draw) {
  const VideoDriver& video = screen.Video();
  int clip_x = 0, clip_y = 0, clip_width = screen.Width(), clip_height = screen.Height();
  if (video.GetClippingRectangle) video.GetClippingRectangle(&clip_x, &clip_y, &clip_width, &clip_height);
  const Span across = InClip(x1, x2, clip_x, clip_width);
  const Span down = InClip(y1, y2, clip_y, clip_height);
  if (across.length <= 0 || down.length <= 0 || !video.DirectBlit) return;
  Image32 picture(static_cast<int>(across.length), static_cast<int>(down.length));
  draw(picture, across.start, down.start);
  video.DirectBlit(static_cast<int>(across.start), static_cast<int>(down.start), picture.GetWidth(),
                   picture.GetHeight(), picture.GetPixels(), kBlitAlpha);
}

// A corner's coordinate in the picture, whose left (or top) lies at `start`:
// the clip's edge (inside the screen) or the shape's least coordinate, so
// this stays in range for any corner on the screen's side of it.
int Local(int32_t coordinate, int64_t start) { return static_cast<int>(int64_t{coordinate} - start); }

// The int arguments before the colour, and the colour, unless a paced frame
// is late: then there is nothing to draw.
template <unsigned kInts>
bool Shape(const Call& call, Ints<kInts>& ints, RGBA& color) {
  if (!call.Pacing().frameOnTime) return false;
  for (unsigned i = 0; i < kInts; ++i) ints[i] = call.Int(i);
  color = call.Color(kInts);
  return true;
}

// The far corner of a rectangle (x, y, width, height); none when empty.
bool FarCorner(const Ints<4>& r, int32_t& x2, int32_t& y2) {
  if (r[2] <= 0 || r[3] <= 0) return false;
  x2 = static_cast<int32_t>(std::min<int64_t>(int64_t{r[0]} + r[2] - 1, INT32_MAX));
  y2 = static_cast<int32_t>(std::min<int64_t>(int64_t{r[1]} + r[3] - 1, INT32_MAX));
  return true;
}

}  // namespace

void ScriptPoint(Call& call) {
  Ints<2> at;
  RGBA color;
  if (!Shape(call, at, color)) return;
  DrawShape(call.Script().GetPlatform().screen, at[0], at[1], at[0], at[1],
            [color](Image32& picture, int64_t, int64_t) { picture.SetPixel(0, 0, color); });
}

void ScriptLine(Call& call) {
  Ints<4> p;
  RGBA color;
  if (!Shape(call, p, color)) return;
  DrawShape(call.Script().GetPlatform().screen, p[0], p[1], p[2], p[3],
            [&](Image32& picture, int64_t left, int64_t top) {
              // From its true ends, so that clipping moves no pixel of it.
              picture.Line(Local(p[0], left), Local(p[1], top), Local(p[2], left), Local(p[3], top), color);
            });
}

void ScriptRectangle(Call& call) {
  Ints<4> r;
  RGBA color;
  int32_t x2, y2;
  if (!Shape(call, r, color) || !FarCorner(r, x2, y2)) return;
  DrawShape(call.Script().GetPlatform().screen, r[0], r[1], x2, y2, [color](Image32& picture, int64_t, int64_t) {
    std::fill(picture.GetPixels(), picture.GetPixels() + int64_t{picture.GetWidth()} * picture.GetHeight(), color);
  });
}

void ScriptOutlinedRectangle(Call& call) {
  Ints<4> r;
  RGBA color;
  int32_t x2, y2;
  if (!Shape(call, r, color) || !FarCorner(r, x2, y2)) return;
  DrawShape(call.Script().GetPlatform().screen, r[0], r[1], x2, y2, [&](Image32& picture, int64_t left, int64_t top) {
    picture.Rectangle(Local(r[0], left), Local(r[1], top), Local(x2, left), Local(y2, top), color, RGBA{0, 0, 0, 0});
  });
}

// The spriteset comes from the cache the map engine shares, kept loaded for
// the rest of the game, so a hook may draw it every frame. One that can't be
// loaded ends the game; the script goes on until it returns to the engine.
// (file, direction, frame, x, y)
void ScriptDrawSpritesetFrame(Call& call) {
  const std::string& name = call.Text(0);
  EngineAdditions* additions = call.Additions();
  const Spriteset* spriteset = additions ? additions->KeepSpriteset(name) : nullptr;
  if (!spriteset) {
    call.Engine().ExitMessage(Quoted("Error: Cannot load spriteset '%s'", name));
  } else if (ImageHandle image = spriteset->GetFrameImage(call.Int(1), call.Int(2));
             image && call.Pacing().frameOnTime) {
    const VideoDriver& video = call.Script().GetPlatform().screen.Video();
    if (video.BlitImage) video.BlitImage(image, call.Int(3), call.Int(4));
  }
}

}  // namespace talvon::library
