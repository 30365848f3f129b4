/*
 * Makes the script objects that wrap native data and keeps the byte count that the collector and
 * the host's memory guard hold for them. NewNativeObject reserves and reports the bytes, and
 * TakeNativeData, called from a finaliser, gives the same number back to both.
 */
#include "script/ScriptObject.h"

#include <js/MemoryFunctions.h>
#include <js/PropertyAndElement.h>
#include <js/Symbol.h>

#include "script/LibraryAdapter.h"
#include "script/ScriptContext.h"
#include "script/ScriptEngine.h"

namespace talvon {

namespace {

// GetNativeData in the header reads slot 0 directly, and kNativeObjectFlags reserves three slots,
// so these numbers have to change together with it.
constexpr uint32_t kDataSlot = 0;
constexpr uint32_t kBytesSlot = 1;
constexpr uint32_t kHostSlot = 2;
constexpr JS::MemoryUse kNativeMemory = JS::MemoryUse::Embedding1;

}  // namespace

JSObject* NewNativePrototype(JSContext* cx, const JSClass* cls, const library::LibraryObject* type) {
  JS::RootedObject prototype(cx, JS_NewPlainObject(cx));
  // A kind without a type gets a prototype that has just the string tag.
  if (!prototype || (type && !library::DefineMethods(cx, prototype, *type))) return nullptr;
  JS::RootedId tag(cx, JS::GetWellKnownSymbolKey(cx, JS::SymbolCode::toStringTag));
  JS::RootedString name(cx, JS_NewStringCopyZ(cx, cls->name));
  if (!name || !JS_DefinePropertyById(cx, prototype, tag, name, JSPROP_READONLY)) return nullptr;
  return prototype;
}

JSObject* NewNativeObject(JSContext* cx, const JSClass* cls, const library::LibraryObject* type, void* data,
                          size_t nativeBytes) {
  ScriptContext* script = ScriptContext::FromContext(cx);
  JS::RootedObject prototype(cx, script ? script->NativePrototype(cx, cls, type) : nullptr);
  if (!prototype) return nullptr;
  JS::RootedObject object(cx, JS_NewObjectWithGivenProto(cx, cls, prototype));
  if (!object) return nullptr;
  ScriptHost& host = script->Host();
  // Reserving comes before the slots are set, so a refusal leaves the object without data and its
  // finaliser has nothing to free.
  if (!host.Memory().Reserve(cx, nativeBytes)) {
    JS_ReportOutOfMemory(cx);
    return nullptr;
  }
  JS::SetReservedSlot(object, kDataSlot, JS::PrivateValue(data));
  JS::SetReservedSlot(object, kHostSlot, JS::PrivateValue(&host));
  JS::SetReservedSlot(object, kBytesSlot, JS::NumberValue(static_cast<double>(nativeBytes)));
  if (nativeBytes > 0) JS::AddAssociatedMemory(object, nativeBytes, kNativeMemory);
  return object;
}

void* TakeNativeData(JSObject* object) {
  void* data = JS::GetMaybePtrFromReservedSlot<void>(object, kDataSlot);
  const JS::Value bytes = JS::GetReservedSlot(object, kBytesSlot);
  // An object whose making failed has no number here and no host either, so the host is asked for
  // only past this check.
  if (bytes.isNumber() && bytes.toNumber() > 0) {
    JS::RemoveAssociatedMemory(object, static_cast<size_t>(bytes.toNumber()), kNativeMemory);
    NativeObjectHost(object).Memory().Release(static_cast<size_t>(bytes.toNumber()));
  }
  return data;
}

ScriptHost& NativeObjectHost(JSObject* object) {
  return *JS::GetMaybePtrFromReservedSlot<ScriptHost>(object, kHostSlot);
}

}  // namespace talvon
