// The SpiderMonkey adapter of the library table: every library function is
// one native, CallEntry, over its table entry (kept in the function object's
// reserved slot). It makes the argument check with the entry's name, the
// conversions by the entry's kinds, the call of its body, and the result.
#include "script/FunctionLibrary.h"

#include <js/Array.h>
#include <js/PropertyAndElement.h>
#include <jsfriendapi.h>

#include "script/FileObject.h"
#include "script/ImageObject.h"
#include "script/Library.h"
#include "script/MenuObject.h"
#include "script/ScriptEngine.h"
#include "script/ScriptValues.h"
#include "script/SurfaceObject.h"

namespace talvon {

namespace library {

FramePacing& Call::Pacing() const { return script_.Pacing(); }

namespace {

constexpr size_t kEntrySlot = 0;

const LibraryFunction& EntryOf(const JS::CallArgs& args) {
  return *static_cast<const LibraryFunction*>(js::GetFunctionNativeReserved(&args.callee(), kEntrySlot).toPrivate());
}

// Argument i by its kind into the call; a kChars argument's string in
// place of the argument (where the engine roots it; such an argument is
// required, so it was passed), to be read once all are converted. False
// when converting ran script code that threw.
bool Convert(JSContext* cx, const JS::CallArgs& args, unsigned i, unsigned& texts, Call& call) {
  const JS::HandleValue value = args.get(i);
  switch (call.Function().kinds[i]) {
    case Kind::kInt: {
      int32_t n = 0;
      if (value.isInt32()) {
        n = value.toInt32();
      } else if (!ValueToInt(cx, value, n)) {
        return false;
      }
      call.SetInt(i, n);
      return true;
    }
    case Kind::kNumber: {
      double n = 0;
      if (!JS::ToNumber(cx, value, &n)) return false;
      call.SetNumber(i, n);
      return true;
    }
    case Kind::kTextOrNull:
      if (value.isNull()) {
        call.SetNull(i);
        return true;
      }
      [[fallthrough]];
    case Kind::kText:
      return ValueToText(cx, value, call.TextSlot(i, texts++));
    case Kind::kChars: {
      JSString* string = ValueToString(cx, value);
      if (!string) return false;
      args[i].setString(string);
      return true;
    }
    case Kind::kColor: {
      RGBA color;
      if (!ValueToRGBA(cx, value, color)) return false;
      call.SetColor(i, color);
      return true;
    }
    case Kind::kBool:
      call.SetBool(i, ValueToBool(value));
      return true;
    case Kind::kValue:
      return true;
  }
  return true;
}

// A new script object for an object result; null when it cannot be made.
JSObject* NewObjectResult(JSContext* cx, const Call& call) {
  switch (call.ResultKind()) {
    case Call::Result::kImage:
      return NewImageObject(cx, call.ResultImage());
    case Call::Result::kSurface:
      return NewSurfaceObject(cx, call.ResultInt(), call.ResultHeight());
    case Call::Result::kFile:
      return NewFileObject(cx, call.ResultFile());
    default:
      return NewMenuObject(cx);
  }
}

bool SetTexts(JSContext* cx, const std::vector<std::string>& texts, JS::MutableHandleValue out) {
  JS::RootedObject list(cx, JS::NewArrayObject(cx, 0));
  if (!list) return false;
  JS::RootedValue text(cx);
  for (uint32_t i = 0; i < texts.size(); ++i) {
    if (!TextToValue(cx, texts[i], &text) || !JS_SetElement(cx, list, i, text)) return false;
  }
  out.setObject(*list);
  return true;
}

// The call's result into the script's; false when it cannot be made. An
// object that cannot be made stops the script uncatchably with "out of
// memory", as every failure of the library stops it.
bool SetResult(JSContext* cx, const Call& call, JS::MutableHandleValue out) {
  switch (call.ResultKind()) {
    case Call::Result::kUndefined:
      out.setUndefined();
      return true;
    case Call::Result::kNull:
      out.setNull();
      return true;
    case Call::Result::kInt31:
      out.set(Int31Value(call.ResultInt()));
      return true;
    case Call::Result::kInt32:
      out.setInt32(call.ResultInt());
      return true;
    case Call::Result::kBool:
      out.setBoolean(call.ResultBool());
      return true;
    case Call::Result::kNumber:
      out.setDouble(call.ResultNumber());
      return true;
    case Call::Result::kText:
      return TextToValue(cx, call.ResultText(), out);
    case Call::Result::kTexts:
      return SetTexts(cx, call.ResultTexts(), out);
    default:
      break;
  }
  JSObject* object = NewObjectResult(cx, call);
  if (!object) return StopScriptOutOfMemory(cx);
  out.setObject(*object);
  return true;
}

// The body, over the characters of the kChars argument where it has one.
bool RunBody(JSContext* cx, const JS::CallArgs& args, Call& call) {
  const LibraryFunction& function = call.Function();
  if (function.chars_at < 0) {
    function.body(call);
    return true;
  }
  return ReadStringChars(cx, args[function.chars_at].toString(), [&](auto text) {
    TextChars view;
    if constexpr (std::is_same_v<decltype(text), std::string_view>) {
      view.latin1 = text;
    } else {
      view.utf16 = text;
      view.wide = true;
    }
    call.SetChars(view);
    function.body(call);
  });
}

bool CallEntry(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const LibraryFunction& function = EntryOf(args);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (args.length() < function.required && !CheckArgumentCount(cx, args, function.name, function.required)) {
    return false;
  }
  Call call(function, script, script.Engine(), script.Additions());
  unsigned texts = 0;
  for (unsigned i = 0; i < function.count; ++i) {
    if (!Convert(cx, args, i, texts, call)) return false;
  }
  if (function.raw) {
    RawCall raw{cx, args, call};
    return function.raw(raw);
  }
  if (!RunBody(cx, args, call) || !SetResult(cx, call, args.rval())) return false;
  switch (call.HowItEnds()) {
    case Call::Ending::kStop:
      return false;
    case Call::Ending::kContinue:
      return true;
    default:
      return !script.HasError();
  }
}

}  // namespace

}  // namespace library

bool DefineLibraryFunction(JSContext* cx, JS::HandleObject global, const library::LibraryFunction& function) {
  JSFunction* made = js::NewFunctionWithReserved(cx, library::CallEntry, function.arity,
                                                 function.constructible ? JSFUN_CONSTRUCTOR : 0, function.name);
  if (!made) return false;
  JS::RootedObject object(cx, JS_GetFunctionObject(made));
  js::SetFunctionNativeReserved(object, library::kEntrySlot,
                                JS::PrivateValue(const_cast<library::LibraryFunction*>(&function)));
  return JS_DefineProperty(cx, global, function.name, object, 0);
}

}  // namespace talvon
