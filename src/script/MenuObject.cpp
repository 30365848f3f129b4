#include "script/MenuObject.h"

#include <string>

#include <js/Conversions.h>

#include "engine/EngineInterface.h"
#include "resources/Menu.h"
#include "resources/SystemObjects.h"
#include "script/ScriptContext.h"
#include "script/ScriptObject.h"
#include "script/ScriptValues.h"

namespace talvon {

namespace {

void FinalizeMenu(JS::GCContext*, JSObject* object);

const JSClassOps kMenuOps = {nullptr, nullptr,      nullptr, nullptr, nullptr,
                             nullptr, FinalizeMenu, nullptr, nullptr, nullptr};
const JSClass kMenuClass = {"menu", kNativeObjectFlags, &kMenuOps, nullptr, nullptr, nullptr};

void FinalizeMenu(JS::GCContext*, JSObject* object) { delete TakeNativeData<Menu>(object, &kMenuClass); }

Menu* ThisMenu(const JS::CallArgs& args) {
  if (!args.thisv().isObject()) return nullptr;
  return GetNativeData<Menu>(&args.thisv().toObject(), &kMenuClass);
}

// The item is enabled unless a second argument says otherwise: one left out
// or undefined leaves it enabled, as every item was before menus had others.
bool MenuAddItem(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string text;
  if (!CheckArgumentCount(cx, args, "tlMenuAddItem", 1) || !ValueToText(cx, args[0], text)) return false;
  const bool enabled = args.get(1).isUndefined() || JS::ToBoolean(args[1]);
  if (Menu* menu = ThisMenu(args)) menu->AddItem(text, enabled);
  args.rval().setUndefined();
  return true;
}

bool MenuSetItemEnabled(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int32_t index = 0;
  if (!CheckArgumentCount(cx, args, "tlMenuSetItemEnabled", 2) || !ValueToInt(cx, args[0], index)) return false;
  args.rval().setUndefined();
  Menu* menu = ThisMenu(args);
  if (menu && !menu->SetItemEnabled(index, JS::ToBoolean(args[1]))) {
    ScriptContext::FromContext(cx)->Engine().ExitMessage("Error: setItemEnabled() with item " + std::to_string(index) +
                                                         ", which the menu does not have");
  }
  return true;
}

using Execution = int (Menu::*)(const SystemObjects&, int, int, int, int, int) const;

// executeVertical and executeHorizontal: x, y, width, height, spacing.
template <Execution kExecute>
bool ExecuteMethod(JSContext* cx, unsigned argc, JS::Value* vp, const char* name) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!CheckArgumentCount(cx, args, name, 5)) return false;
  Ints<5> ints;
  if (!IntArguments(cx, args, ints, 5)) return false;
  args.rval().setUndefined();
  const Menu* menu = ThisMenu(args);
  if (!menu) return true;
  SystemObjects objects;
  ScriptContext::FromContext(cx)->Engine().GetSystemObjects(objects);
  args.rval().set(Int31Value((menu->*kExecute)(objects, ints[0], ints[1], ints[2], ints[3], ints[4])));
  return true;
}

bool MenuExecuteVertical(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ExecuteMethod<&Menu::ExecuteVertical>(cx, argc, vp, "tlMenuExecuteVertical");
}
bool MenuExecuteHorizontal(JSContext* cx, unsigned argc, JS::Value* vp) {
  return ExecuteMethod<&Menu::ExecuteHorizontal>(cx, argc, vp, "tlMenuExecuteHorizontal");
}

const JSFunctionSpec kMenuMethods[] = {
    JS_FN("addItem", MenuAddItem, 1, 0),
    JS_FN("setItemEnabled", MenuSetItemEnabled, 2, 0),
    JS_FN("executeVertical", MenuExecuteVertical, 5, 0),
    JS_FN("executeHorizontal", MenuExecuteHorizontal, 5, 0),
    JS_FS_END,
};

}  // namespace

JSObject* NewMenuObject(JSContext* cx) {
  Menu* menu = new Menu();
  JSObject* object = NewNativeObject(cx, &kMenuClass, kMenuMethods, menu, sizeof(Menu));
  if (!object) delete menu;
  return object;
}

}  // namespace talvon
