#include "resources/Menu.h"

#include <algorithm>

#include "platform/Platform.h"
#include "platform/StillScreen.h"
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

// The selected item and the first item shown, moved as the keys come. The
// selection rests on enabled items only; in a menu of items that are all
// disabled it rests on none (-1) and Enter chooses nothing.
class Menu::Selection {
 public:
  Selection(const std::vector<Item>& items, int visible, bool wrap)
      : items_(items), count_(static_cast<int>(items.size())), visible_(visible), wrap_(wrap) {
    selected_ = NextEnabled(0, 1);
    choosable_ = count_ == 0 || selected_ >= 0;
    if (count_ == 0) selected_ = 0;
    top_ = std::max(0, selected_ - visible_ + 1);
  }

  // A key of the batch; true when it confirms or cancels. Keys after it in
  // the same batch still move the selection.
  bool Handle(int key, bool vertical) {
    if (key == kKeyEscape) {
      selected_ = -1;
      return true;
    }
    if (key == kKeyEnter) return choosable_;
    if (key == (vertical ? kKeyDown : kKeyRight)) Forward();
    if (key == (vertical ? kKeyUp : kKeyLeft)) Back();
    return false;
  }

  int Selected() const { return selected_; }
  bool HasArrow() const { return choosable_; }
  int Top() const { return top_; }
  int Visible() const { return visible_; }
  bool HiddenAbove() const { return top_ > 0; }
  bool HiddenBelow() const { return top_ + visible_ < count_; }

 private:
  // The first enabled item from `from` on in the step's direction; -1 for none.
  int NextEnabled(int from, int step) const {
    for (int i = from; i >= 0 && i < count_; i += step) {
      if (items_[i].enabled) return i;
    }
    return -1;
  }
  // Selects the item, scrolling as little as shows it.
  void Select(int item) {
    selected_ = item;
    if (item < top_) top_ = item;
    if (item >= top_ + visible_) top_ = item - visible_ + 1;
  }
  // At either end the selection stays, or wrapping goes to the other end,
  // scrolled to show it. A selection cancelled earlier in the batch (-1)
  // moves forward to the first item only.
  void Forward() {
    const int next = NextEnabled(selected_ + 1, 1);
    if (next >= 0) return Select(next);
    const int first = NextEnabled(0, 1);
    if (wrap_ && first >= 0) {
      selected_ = first;
      top_ = std::max(0, first - visible_ + 1);
    }
  }
  void Back() {
    if (selected_ < 0) return;
    const int previous = NextEnabled(selected_ - 1, -1);
    if (previous >= 0) return Select(previous);
    const int last = NextEnabled(count_ - 1, -1);
    if (wrap_ && last >= 0) {
      selected_ = last;
      top_ = std::max(0, std::min(last, count_ - visible_));
    }
  }

  const std::vector<Item>& items_;
  int count_;
  int visible_;
  bool wrap_;
  bool choosable_ = true;
  int selected_ = 0;
  int top_ = 0;
};

namespace {

void Blit(const VideoDriver& video, ImageHandle image, int x, int y) {
  if (image) video.BlitImage(image, x, y);
}

}  // namespace

void Menu::AddItem(const std::string& text, bool enabled) { items_.push_back({text, enabled}); }

bool Menu::SetItemEnabled(int index, bool enabled) {
  if (index < 0 || index >= GetItemCount()) return false;
  items_[index].enabled = enabled;
  return true;
}

bool Menu::IsItemEnabled(int index) const { return index >= 0 && index < GetItemCount() && items_[index].enabled; }

int Menu::ExecuteVertical(Platform& platform, const SystemObjects& objects, int x, int y, int width, int height,
                          int spacing) const {
  return Execute(platform, objects, Layout{x, y, width, height, spacing, true});
}

int Menu::ExecuteHorizontal(Platform& platform, const SystemObjects& objects, int x, int y, int width, int height,
                            int spacing) const {
  return Execute(platform, objects, Layout{x, y, width, height, spacing, false});
}

// The screen behind the menu is grabbed once and put back under every frame.
// A frame is drawn when keys or other messages come, at most once per display
// refresh; an idle menu sleeps.
int Menu::Execute(Platform& platform, const SystemObjects& objects, const Layout& layout) const {
  Screen& screen = platform.screen;
  Input& input = platform.input;
  const VideoDriver& video = screen.Video();
  input.ClearKeyQueue();  // keys pressed before the menu are not for it
  ImageHandle background = video.GrabImage(0, 0, screen.Width(), screen.Height());
  Selection selection(items_, layout.Visible(), objects.wrap);
  for (bool done = false; !done;) {
    Blit(video, background, 0, 0);
    Draw(video, objects, layout, selection);
    screen.Flip();
    WaitAfterStillFrame(platform.clock, platform.window, platform.clock.GetTime());
    while (input.AreKeysLeft()) done = selection.Handle(input.GetKey(), layout.vertical) || done;
    if (!done) platform.recording.OnKeyAwaited();
  }
  if (background) video.DestroyImage(background);
  return selection.Selected();
}

// A disabled item in the font's colour at half its alpha, the colour given
// back after it.
void Menu::DrawItem(Font& font, const Item& item, int x, int y) {
  if (item.enabled) {
    font.DrawText(x, y, item.text);
    return;
  }
  const RGBA color = font.GetColor();
  font.SetColor(RGBA{color.red, color.green, color.blue, static_cast<uint8_t>(color.alpha / 2)});
  font.DrawText(x, y, item.text);
  font.SetColor(color);
}

void Menu::Draw(const VideoDriver& video, const SystemObjects& objects, const Layout& layout,
                const Selection& selection) const {
  if (objects.window_style) objects.window_style->DrawWindow(layout.x, layout.y, layout.width, layout.height);
  ClipWithin clip(video, layout.x, layout.y, layout.width, layout.height);
  for (int j = 0; j < selection.Visible() && selection.Top() + j < GetItemCount(); ++j) {
    if (objects.font)
      DrawItem(*objects.font, items_[selection.Top() + j], layout.SlotX(j) + kItemIndent, layout.SlotY(j));
  }
  const int row = selection.Selected() - selection.Top();
  if (selection.HasArrow()) Blit(video, objects.arrow, layout.SlotX(row), layout.SlotY(row));
  if (!layout.vertical) return;
  const int right = layout.x + layout.width;
  if (selection.HiddenAbove() && objects.up_arrow) {
    Blit(video, objects.up_arrow, right - video.GetImageWidth(objects.up_arrow), layout.y);
  }
  if (selection.HiddenBelow() && objects.down_arrow) {
    const int bottom = layout.SlotY(selection.Visible());
    Blit(video, objects.down_arrow, right - video.GetImageWidth(objects.down_arrow),
         bottom - video.GetImageHeight(objects.down_arrow));
  }
}

}  // namespace talvon
