// A list of text items the player chooses from with the keyboard: shown in a
// window of a window style, written in a font, with an arrow beside the
// selected item, as a vertical list or a horizontal row. Executing takes over
// the screen until the player confirms (the item's index) or cancels (-1).
#pragma once

#include <string>
#include <vector>

#include "resources/SystemObjects.h"

namespace talvon {

struct Platform;
struct VideoDriver;
class Font;
}  // namespace talvon

namespace talvon {

class Menu {
 public:
  // Appends a copy of the text as the last item. A disabled item is drawn
  // dimmed (in the font's colour at half its alpha) and the selection
  // passes over it.
  void AddItem(const std::string& text, bool enabled = true);
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  // False for an index the menu doesn't have.
  bool SetItemEnabled(int index, bool enabled);
  bool IsItemEnabled(int index) const;

  // (x, y, width, height) is the inside of the window, as for DrawWindow;
  // spacing is the distance from one item to the next: the height of a row,
  // the width of a column. At least one item shows, also when spacing is 0
  // or less or the window is smaller than an item; items and arrows are cut
  // to the inside of the window. Each execution starts at the first item.
  // Up and down move a vertical menu; at the first and the last item they
  // do nothing, or with objects.wrap lead to the other end. The up and down
  // arrows show when items are hidden above or below. In a menu whose
  // items are all disabled no item can be chosen: no arrow shows, Enter
  // does nothing and Escape returns -1.
  // The menu is drawn on the platform's screen and answers its input.
  int ExecuteVertical(Platform& platform, const SystemObjects& objects, int x, int y, int width, int height,
                      int spacing) const;
  // Left and right move a horizontal menu, as up and down a vertical one;
  // it has no up or down arrow.
  int ExecuteHorizontal(Platform& platform, const SystemObjects& objects, int x, int y, int width, int height,
                        int spacing) const;

 private:
  struct Layout;
  class Selection;

  int Execute(Platform& platform, const SystemObjects& objects, const Layout& layout) const;
  void Draw(const VideoDriver& video, const SystemObjects& objects, const Layout& layout,
            const Selection& selection) const;

  struct Item {
    std::string text;
    bool enabled;
  };
  static void DrawItem(Font& font, const Item& item, int x, int y);

  std::vector<Item> items_;
};

}  // namespace talvon
