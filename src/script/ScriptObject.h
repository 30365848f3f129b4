// Script objects that wrap one native resource: the object types that library
// functions hand to scripts (image, surface, file, menu; LibraryAdapter.cpp
// makes their classes). Each kind is a JSClass with kNativeObjectFlags and a
// finaliser that frees its data; the data pointer lives in reserved slot 0 and
// the script host the object was made on in slot 2, for the finaliser, which
// has no other way to it. Finalisers run on the main thread,
// when the collector finds the object unreachable or, at the latest, when the
// ScriptContext that made it is destroyed.
//
// The objects of one kind in one script share a prototype that holds the
// methods of its type in the library table and its string tag, so String(object) names the kind
// ("[object surface]").
//
// Native memory. The collector sees only the small script object, not the
// pixels or the file behind it; without being told, it would let dropped
// objects pile up gigabytes of native memory between its rare collections.
// Each object therefore reports the bytes it owns (JS::AddAssociatedMemory),
// which count towards the collector's malloc trigger, and its finaliser takes
// them back with TakeNativeData, from the collector and the host's memory
// guard.
#pragma once

#include <cstddef>

#include <js/Object.h>
#include <jsapi.h>

namespace talvon {

class ScriptHost;

namespace library {
struct LibraryObject;
}  // namespace library

constexpr uint32_t kNativeObjectFlags = JSCLASS_HAS_RESERVED_SLOTS(3) | JSCLASS_FOREGROUND_FINALIZE;

// Makes an object of the class in the calling script's realm, with the
// kind's prototype (made with the type's methods, if any, on first use), and then attaches
// the data, which from then on belongs to the object's finaliser, and
// reports nativeBytes for it. Null (with an exception pending) if it cannot
// be made; the data is then not attached and still the caller's.
JSObject* NewNativeObject(JSContext* cx, const JSClass* cls, const library::LibraryObject* type, void* data,
                          size_t nativeBytes = 0);

// The data of an object of the given class; null for an object of another
// class (a method called on the wrong kind of object, or the prototype
// itself) or with no data.
template <typename T>
T* GetNativeData(JSObject* object, const JSClass* cls) {
  if (JS::GetClass(object) != cls) return nullptr;
  return JS::GetMaybePtrFromReservedSlot<T>(object, 0);
}

// For finalisers, once per object: the object's data, whose native bytes the
// collector is told are gone.
void* TakeNativeData(JSObject* object);

template <typename T>
T* TakeNativeData(JSObject* object, const JSClass* cls) {
  if (JS::GetClass(object) != cls) return nullptr;
  return static_cast<T*>(TakeNativeData(object));
}

// The host an object with data was made on, which outlives it.
ScriptHost& NativeObjectHost(JSObject* object);

// The prototype of a native kind for the current realm: a plain object with
// the methods and Symbol.toStringTag = the class name. Null with an exception
// pending if it cannot be made.
JSObject* NewNativePrototype(JSContext* cx, const JSClass* cls, const library::LibraryObject* type);

}  // namespace talvon
