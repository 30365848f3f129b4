// Menu objects: a menu that scripts fill and execute. Type "menu", methods in
// this order (arity in brackets):
//   addItem (1)            appends the text as the last item, enabled unless
//                          a second argument is false;
//   setItemEnabled (2)     index, enabled: a disabled item is drawn dimmed
//                          and the selection passes over it; an index the
//                          menu lacks ends the game;
//   executeVertical (5)    x, y, width, height, spacing: shows the menu as a
//   executeHorizontal (5)  list or a row and returns the chosen index or -1.
// An execution borrows the engine's system objects as they are at that
// moment (its current font and window style, the three arrows), so a menu
// follows SetFont and SetWindowStyle. A method called on an object that is
// not a menu does nothing and returns undefined.
#pragma once

#include "script/LibraryCall.h"

namespace talvon::library {

void MenuAddItem(Call& call);
void MenuSetItemEnabled(Call& call);
void MenuExecuteVertical(Call& call);
void MenuExecuteHorizontal(Call& call);
void ReleaseMenu(void* data, const ObjectHost& host);

// The call's result: a new menu object with no items.
void ReturnMenu(Call& call);

}  // namespace talvon::library
