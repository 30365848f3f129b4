// The SpiderMonkey adapter of the library table (FunctionLibrary.h): it
// defines the table's functions and objects on a script's global, makes the
// objects of its types, and serves every call of them (LibraryAdapter.cpp);
// and it is what the raw bodies, SpiderMonkey's own, work with.
#pragma once

#include <cstddef>
#include <string>

#include <jsapi.h>

#include "script/LibraryCall.h"
#include "script/ScriptContext.h"
#include "script/ScriptValues.h"

namespace talvon {

// Defines the tables' functions, constants and objects on the global object
// of the current realm.
bool DefineFunctionLibrary(JSContext* cx, JS::HandleObject global);

// One entry as a native function, a property of the object (the global, or
// an object type's prototype) by its name. The entry must outlive every
// script that can call it.
bool DefineLibraryFunction(JSContext* cx, JS::HandleObject object, const library::LibraryFunction& function,
                           unsigned attributes = 0);

// A new object of the type in the calling script's realm over the data,
// which it owns from then on, reporting the bytes it holds. Null, with an
// exception pending, when it cannot be made: the data is then released.
JSObject* NewLibraryObject(JSContext* cx, library::Receiver type, void* data, size_t bytes);

namespace library {

// The call as a raw body gets it: its converted arguments (those of kind
// kValue left in args) and the calling script.
struct RawCall {
  JSContext* cx;
  const JS::CallArgs& args;
  Call& call;
  ScriptContext& script;
};

// The last step of a raw body: continue unless the calling script has
// recorded an error (perhaps while the body ran, by a script the engine
// called back).
inline bool ContinueUnlessError(const ScriptContext& script) { return !script.HasError(); }

// The last step of a raw body with no result.
inline bool Finish(const JS::CallArgs& args, const ScriptContext& script) {
  args.rval().setUndefined();
  return ContinueUnlessError(script);
}

// The type's methods as properties of the prototype its objects share.
bool DefineMethods(JSContext* cx, JS::HandleObject prototype, const LibraryObject& type);

// Throws a TypeError of the realm's own constructor, whatever the script
// has put in its global TypeError; returns false.
bool ThrowTypeError(JSContext* cx, const std::string& message);

// LibraryWeb.cpp: TextEncoder, TextDecoder and self, which the table does
// not hold (the first two are classes written in JavaScript around two
// natives of their own).
bool DefineWebObjects(JSContext* cx, JS::HandleObject global);

}  // namespace library

}  // namespace talvon
