// The people of the demo, drawn from a few shapes in their own colours, and
// the chest. A character sheet has the rows up, right, down, left and the
// columns standing, left foot forward, right foot forward.
#include <map>

#include "DemoArt.h"
#include "Files.h"
#include "Pixels.h"

namespace demo {
namespace {

using art::Canvas;
using art::Color;
using art::Rgb;

constexpr int kWidth = 16, kHeight = 24;

struct Look {
  Color hair, skin, tunic, legs;
  enum Hat { kNone, kPointed, kHelmet } hat;
};

const std::map<std::string, Look>& Looks() {
  static const std::map<std::string, Look> looks = {
      {"hero", {Rgb(120, 70, 30), Rgb(244, 200, 160), Rgb(40, 110, 200), Rgb(70, 60, 50), Look::kNone}},
      {"mage", {Rgb(230, 220, 120), Rgb(250, 214, 180), Rgb(130, 50, 160), Rgb(90, 40, 110), Look::kPointed}},
      {"knight", {Rgb(60, 40, 30), Rgb(220, 170, 130), Rgb(170, 176, 190), Rgb(90, 96, 110), Look::kHelmet}},
      {"elder", {Rgb(230, 230, 230), Rgb(236, 196, 160), Rgb(110, 90, 60), Rgb(80, 66, 44), Look::kNone}},
      {"girl", {Rgb(200, 80, 40), Rgb(250, 210, 176), Rgb(220, 120, 60), Rgb(120, 60, 40), Look::kNone}},
  };
  return looks;
}

enum Facing { kUp, kRight, kDown, kLeft };

void DrawHead(Canvas& c, int ox, int oy, const Look& look, Facing facing) {
  FillDisc(c, ox + 8, oy + 6, 4.5f, 4.5f, look.skin);
  // Hair on top, and over the whole face from behind.
  FillRect(c, ox + 4, oy + 1, 8, facing == kUp ? 9 : 3, look.hair);
  if (facing == kRight) FillRect(c, ox + 4, oy + 2, 3, 6, look.hair);
  if (facing == kLeft) FillRect(c, ox + 9, oy + 2, 3, 6, look.hair);
  const Color eye = Rgb(30, 24, 40);
  if (facing == kDown) {
    c.Set(ox + 6, oy + 6, eye);
    c.Set(ox + 9, oy + 6, eye);
  } else if (facing == kRight) {
    c.Set(ox + 10, oy + 6, eye);
  } else if (facing == kLeft) {
    c.Set(ox + 5, oy + 6, eye);
  }
  if (look.hat == Look::kPointed) {
    // A brim over the hair and a cone that narrows to the frame's top.
    FillRect(c, ox + 2, oy + 3, 12, 1, art::Scaled(look.tunic, 0.8f));
    for (int row = 0; row < 4; ++row) FillRect(c, ox + 6 - row / 2, oy - 1 + row, 4 + row, 1, look.tunic);
  } else if (look.hat == Look::kHelmet) {
    FillRect(c, ox + 4, oy + 1, 8, 4, Rgb(200, 204, 214));
    FillRect(c, ox + 4, oy + 4, 8, 1, Rgb(120, 124, 140));
  }
}

// step: 0 standing, 1 and 2 the two strides.
void DrawCharacter(Canvas& c, int ox, int oy, const Look& look, Facing facing, int step) {
  const int lift = step == 0 ? 0 : 1;
  const Color shade = art::Scaled(look.tunic, 0.7f);
  // Feet and legs: the stride moves one leg forward and lifts the body.
  const int left_leg = step == 1 ? -1 : 0, right_leg = step == 2 ? -1 : 0;
  FillRect(c, ox + 5, oy + 18 + left_leg, 2, 5, look.legs);
  FillRect(c, ox + 9, oy + 18 + right_leg, 2, 5, look.legs);
  FillRect(c, ox + 5, oy + 22 + left_leg, 2, 1, Rgb(40, 30, 24));
  FillRect(c, ox + 9, oy + 22 + right_leg, 2, 1, Rgb(40, 30, 24));
  // Body and arms, swinging against the legs.
  FillRect(c, ox + 4, oy + 11 - lift, 8, 8, look.tunic);
  FillRect(c, ox + 4, oy + 17 - lift, 8, 1, shade);
  const int swing = step == 0 ? 0 : (step == 1 ? 1 : -1);
  if (facing == kUp || facing == kDown) {
    FillRect(c, ox + 2, oy + 12 - lift + swing, 2, 5, shade);
    FillRect(c, ox + 12, oy + 12 - lift - swing, 2, 5, shade);
  } else {
    FillRect(c, ox + 7 + (facing == kRight ? swing : -swing), oy + 12 - lift, 2, 5, shade);
  }
  DrawHead(c, ox, oy + 1 - lift, look, facing);
}

}  // namespace

bool MakeCharacter(const std::string& path, const std::string& who) {
  const auto found = Looks().find(who);
  if (found == Looks().end()) return false;
  Canvas sheet(3 * kWidth, 4 * kHeight);
  for (int row = 0; row < 4; ++row)
    for (int step = 0; step < 3; ++step)
      DrawCharacter(sheet, step * kWidth, row * kHeight + 1, found->second, static_cast<Facing>(row), step);
  return art::WritePng(path, sheet);
}

// One row, two frames: shut, and open with its gold showing.
bool MakeChest(const std::string& path) {
  Canvas sheet(32, 16);
  for (int frame = 0; frame < 2; ++frame) {
    const int ox = frame * 16;
    const Color wood = Rgb(150, 92, 40), dark = Rgb(90, 52, 24), band = Rgb(230, 190, 80);
    FillRect(sheet, ox + 1, 7, 14, 8, wood);
    FillRect(sheet, ox + 1, 14, 14, 1, dark);
    FillRect(sheet, ox + 4, 7, 2, 8, band);
    FillRect(sheet, ox + 10, 7, 2, 8, band);
    if (frame == 0) {
      FillRect(sheet, ox + 1, 3, 14, 4, art::Scaled(wood, 1.15f));
      FillRect(sheet, ox + 1, 6, 14, 1, dark);
      FillRect(sheet, ox + 7, 6, 2, 3, band);  // the lock
    } else {
      FillRect(sheet, ox + 1, 1, 14, 3, dark);               // the lid, thrown back
      FillRect(sheet, ox + 2, 4, 12, 3, Rgb(250, 220, 90));  // gold inside
      FillRect(sheet, ox + 4, 4, 2, 1, Rgb(255, 250, 200));
    }
  }
  return art::WritePng(path, sheet);
}

}  // namespace demo
