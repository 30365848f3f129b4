#include "script/ScriptObject.h"

#include <js/PropertyAndElement.h>

namespace talvon {

JSObject* NewNativeObject(JSContext* cx, const JSClass* cls, const JSFunctionSpec* methods,
                          void* data) {
  JS::RootedObject object(cx, JS_NewObject(cx, cls));
  if (!object || (methods && !JS_DefineFunctions(cx, object, methods))) return nullptr;
  JS::SetReservedSlot(object, 0, JS::PrivateValue(data));
  return object;
}

}  // namespace talvon
