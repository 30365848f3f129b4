#include "script/MenuObject.h"

#include <string>

#include "engine/EngineInterface.h"
#include "resources/Menu.h"
#include "resources/SystemObjects.h"

namespace talvon::library {

namespace {

using Execution = int (Menu::*)(Platform&, const SystemObjects&, int, int, int, int, int) const;

// executeVertical and executeHorizontal: x, y, width, height, spacing.
void Execute(Call& call, Execution execute) {
  SystemObjects objects;
  call.Engine().GetSystemObjects(objects);
  const Menu& menu = *call.This<Menu>();
  call.ReturnInt((menu.*execute)(call.Script().GetPlatform(), objects, call.Int(0), call.Int(1), call.Int(2),
                                 call.Int(3), call.Int(4)));
}

}  // namespace

void ReleaseMenu(void* data, const ObjectHost&) { delete static_cast<Menu*>(data); }

void ReturnMenu(Call& call) { call.ReturnObject(Receiver::kMenu, new Menu(), sizeof(Menu)); }

// (text, enabled): an item is enabled unless the second argument says
// otherwise, as every item was before menus had others.
void MenuAddItem(Call& call) { call.This<Menu>()->AddItem(call.Text(0), call.Bool(1)); }

// (index, enabled)
void MenuSetItemEnabled(Call& call) {
  if (!call.This<Menu>()->SetItemEnabled(call.Int(0), call.Bool(1))) {
    call.Engine().ExitMessage("Error: " + std::string(call.Name()) + "() with item " + std::to_string(call.Int(0)) +
                              ", which the menu does not have");
  }
}

void MenuExecuteVertical(Call& call) { Execute(call, &Menu::ExecuteVertical); }
void MenuExecuteHorizontal(Call& call) { Execute(call, &Menu::ExecuteHorizontal); }

}  // namespace talvon::library
