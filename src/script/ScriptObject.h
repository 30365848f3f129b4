// Script objects that wrap one native resource: the object kinds that library
// functions hand to scripts (image, surface, file, menu). Each kind is a
// JSClass with kNativeObjectFlags and a finaliser that frees its data; the
// data pointer lives in reserved slot 0. Finalisers run on the main thread,
// when the collector finds the object unreachable or, at the latest, when the
// ScriptContext that made it is destroyed.
#pragma once

#include <jsapi.h>
#include <js/Object.h>

namespace talvon {

constexpr uint32_t kNativeObjectFlags = JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE;

// Makes an object of the class in the calling script's realm, defines the
// methods on it and then attaches the data, which from then on belongs to the
// object's finaliser. Null (with an exception pending) if it cannot be made;
// the data is then not attached and still the caller's.
JSObject* NewNativeObject(JSContext* cx, const JSClass* cls, const JSFunctionSpec* methods,
                          void* data);

// The data of an object of the given class; null for an object of another
// class (a method called on the wrong kind of object) or with no data.
template <typename T>
T* GetNativeData(JSObject* object, const JSClass* cls) {
  if (JS::GetClass(object) != cls) return nullptr;
  return JS::GetMaybePtrFromReservedSlot<T>(object, 0);
}

}  // namespace talvon
