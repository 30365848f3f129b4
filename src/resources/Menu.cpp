#include "resources/Menu.h"

#include <algorithm>

#include "platform/Input.h"
#include "platform/InputRecording.h"
#include "platform/Screen.h"
#include "platform/StillScreen.h"
#include "platform/VideoDriver.h"
#include "platform/host/Clock.h"
#include "resources/Font.h"
#include "resources/WindowStyle.h"

namespace talvon {

// Items are written this far right of the arrow's column or row start.
constexpr int kItemIndent = 16;

// The engine key codes that end a menu.
constexpr int kKeyEscape = 1;
constexpr int kKeyEnter = 67;

// Scripts may pass any int: coordinates and sizes are held to this far off
// any screen, so that no position the menu works out overflows.
constexpr int kFarOff = 1 << 24;

struct Menu::Layout {
  Layout(int x, int y, int width, int height, int spacing, bool vertical)
      : x(Held(x)), y(Held(y)), width(Held(width)), height(Held(height)), spacing(Held(spacing)), vertical(vertical) {}

  static int Held(int value) { return std::clamp(value, -kFarOff, kFarOff); }

  int x, y, width, height, spacing;
  bool vertical;

  // How many items show at once: the window's length over the spacing, but
  // never fewer than one (a spacing of 0 or less shows one item at a time).
  int Visible() const {
    if (spacing <= 0) return 1;
    return std::max(1, (vertical ? height : width) / spacing);
  }
  // The top-left corner of the slot of the j-th item shown; the arrow goes there.
  int SlotX(int j) const { return vertical ? x : x + j * spacing; }
  int SlotY(int j) const { return vertical ? y + j * spacing : y; }
};

// The selected item and the first item shown, moved as the keys come.
class Menu::Selection {
 public:
  Selection(int count, int visible, bool wrap) : count_(count), visible_(visible), wrap_(wrap) {}

  // A key of the batch; true when it confirms or cancels. Keys after it in
  // the same batch still move the selection.
  bool Handle(int key, bool vertical) {
    if (key == kKeyEscape) {
      selected_ = -1;
      return true;
    }
    if (key == kKeyEnter) return true;
    if (key == (vertical ? kKeyDown : kKeyRight)) Forward();
    if (key == (vertical ? kKeyUp : kKeyLeft)) Back();
    return false;
  }

  int Selected() const { return selected_; }
  int Top() const { return top_; }
  int Visible() const { return visible_; }
  bool HiddenAbove() const { return top_ > 0; }
  bool HiddenBelow() const { return top_ + visible_ < count_; }

 private:
  // At either end the selection stays, or wrapping goes to the other end,
  // scrolled to show it. A selection cancelled earlier in the batch (-1)
  // moves forward to the first item only.
  void Forward() {
    if (selected_ >= count_ - 1) {
      if (wrap_ && count_ > 0) selected_ = top_ = 0;
      return;
    }
    ++selected_;
    if (selected_ >= top_ + visible_) ++top_;
  }
  void Back() {
    if (selected_ <= 0) {
      if (wrap_ && selected_ == 0 && count_ > 0) {
        selected_ = count_ - 1;
        top_ = std::max(0, count_ - visible_);
      }
      return;
    }
    --selected_;
    if (selected_ < top_) --top_;
  }

  int count_;
  int visible_;
  bool wrap_;
  int selected_ = 0;
  int top_ = 0;
};

namespace {

int ImageWidth(ImageHandle image) { return Video.GetImageWidth(image); }
int ImageHeight(ImageHandle image) { return Video.GetImageHeight(image); }

void Blit(ImageHandle image, int x, int y) {
  if (image) Video.BlitImage(image, x, y);
}


}  // namespace

void Menu::AddItem(const std::string& text) { items_.push_back(text); }

int Menu::ExecuteVertical(const SystemObjects& objects, int x, int y, int width, int height, int spacing) const {
  return Execute(objects, Layout{x, y, width, height, spacing, true});
}

int Menu::ExecuteHorizontal(const SystemObjects& objects, int x, int y, int width, int height, int spacing) const {
  return Execute(objects, Layout{x, y, width, height, spacing, false});
}

// The screen behind the menu is grabbed once and put back under every frame.
// A frame is drawn when keys or other messages come, at most once per display
// refresh; an idle menu sleeps.
int Menu::Execute(const SystemObjects& objects, const Layout& layout) const {
  ClearKeyQueue();  // keys pressed before the menu are not for it
  ImageHandle background = Video.GrabImage(0, 0, GetScreenWidth(), GetScreenHeight());
  Selection selection(GetItemCount(), layout.Visible(), objects.wrap);
  for (bool done = false; !done;) {
    Blit(background, 0, 0);
    Draw(objects, layout, selection);
    Flip();
    WaitAfterStillFrame(host::GetTime());
    while (AreKeysLeft()) done = selection.Handle(GetKey(), layout.vertical) || done;
    if (!done) OnKeyAwaited();
  }
  if (background) Video.DestroyImage(background);
  return selection.Selected();
}

void Menu::Draw(const SystemObjects& objects, const Layout& layout, const Selection& selection) const {
  if (objects.window_style) objects.window_style->DrawWindow(layout.x, layout.y, layout.width, layout.height);
  ClipWithin clip(layout.x, layout.y, layout.width, layout.height);
  for (int j = 0; j < selection.Visible() && selection.Top() + j < GetItemCount(); ++j) {
    if (objects.font) objects.font->DrawText(layout.SlotX(j) + kItemIndent, layout.SlotY(j), items_[selection.Top() + j]);
  }
  const int row = selection.Selected() - selection.Top();
  Blit(objects.arrow, layout.SlotX(row), layout.SlotY(row));
  if (!layout.vertical) return;
  const int right = layout.x + layout.width;
  if (selection.HiddenAbove() && objects.up_arrow) {
    Blit(objects.up_arrow, right - ImageWidth(objects.up_arrow), layout.y);
  }
  if (selection.HiddenBelow() && objects.down_arrow) {
    const int bottom = layout.SlotY(selection.Visible());
    Blit(objects.down_arrow, right - ImageWidth(objects.down_arrow), bottom - ImageHeight(objects.down_arrow));
  }
}

}  // namespace talvon
