// The SpiderMonkey adapter of the library table: every library function and
// method is one native, CallEntry, over its table entry (kept in the function
// object's reserved slot). It makes the argument check with the entry's
// message, the conversions by the entry's kinds, the look-up of the object a
// method is called on, the call of its body, and the result. Each object type
// of the table is a class of its own, named by the table, whose finaliser
// hands the object's data to the type's release.
#include "script/LibraryAdapter.h"

#include <array>
#include <utility>

#include <js/Array.h>
#include <js/CallAndConstruct.h>
#include <js/PropertyAndElement.h>
#include <jsfriendapi.h>
#include <mozilla/FloatingPoint.h>

#include "engine/EngineInterface.h"
#include "script/FunctionLibrary.h"
#include "script/ScriptEngine.h"
#include "script/ScriptJobs.h"
#include "script/ScriptObject.h"

namespace talvon {

namespace library {

namespace {

constexpr size_t kEntrySlot = 0;

// Script integers are 31 bits; larger whole numbers count as other numbers.
constexpr int32_t kMinScriptInt = -(1 << 30);
constexpr int32_t kMaxScriptInt = (1 << 30) - 1;

// The calling script, as the bodies reach it.
class ScriptCaller final : public Caller {
 public:
  explicit ScriptCaller(ScriptContext& script)
      : Caller(script.Pacing(), script.Engine(), script.Additions(), script.GetPlatform()), script_(script) {}

  double Now() override { return script_.PerformanceNow(); }
  void ClearTimer(double id) override { script_.Host().Jobs().ClearTimer(script_, id); }
  void CancelAnimationFrame(double id) override { script_.Host().Jobs().CancelFrame(script_, id); }

 private:
  ScriptContext& script_;
};

// The host an object was made on, as its type's release asks it.
class ScriptObjectHost final : public ObjectHost {
 public:
  explicit ScriptObjectHost(const ScriptHost& host) : host_(host) {}
  bool HasScriptOf(const EngineInterface& engine) const override { return host_.HasContextOf(&engine); }
  Platform& GetPlatform() const override { return host_.GetPlatform(); }

 private:
  const ScriptHost& host_;
};

// The classes of the table's object types, in its order.
template <size_t kType>
void FinalizeObject(JS::GCContext*, JSObject* object);

template <size_t... kTypes>
constexpr std::array<JSClassOps, sizeof...(kTypes)> MakeOps(std::index_sequence<kTypes...>) {
  return {{JSClassOps{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, FinalizeObject<kTypes>, nullptr, nullptr,
                      nullptr}...}};
}
constexpr std::array<JSClassOps, kObjectTypeCount> kObjectOps = MakeOps(std::make_index_sequence<kObjectTypeCount>());

template <size_t... kTypes>
std::array<JSClass, sizeof...(kTypes)> MakeClasses(std::index_sequence<kTypes...>) {
  return {{JSClass{kObjectTypes[kTypes].name, kNativeObjectFlags, &kObjectOps[kTypes], nullptr, nullptr, nullptr}...}};
}
const std::array<JSClass, kObjectTypeCount> kObjectClasses = MakeClasses(std::make_index_sequence<kObjectTypeCount>());

template <size_t kType>
void FinalizeObject(JS::GCContext*, JSObject* object) {
  // An object whose making failed has no data, nor a host.
  if (void* data = TakeNativeData<void>(object, &kObjectClasses[kType])) {
    kObjectTypes[kType].release(data, ScriptObjectHost(NativeObjectHost(object)));
  }
}

const JSClass& ClassOf(Receiver type) { return kObjectClasses[static_cast<size_t>(type) - 1]; }

// The data of the object a method is called on; null when it is called on
// anything else (another type's object, its prototype, no object).
void* DataOf(const JS::CallArgs& args, Receiver type) {
  const JS::Value& self = args.thisv();
  return self.isObject() ? GetNativeData<void>(&self.toObject(), &ClassOf(type)) : nullptr;
}

const LibraryFunction& EntryOf(const JS::CallArgs& args) {
  return *static_cast<const LibraryFunction*>(js::GetFunctionNativeReserved(&args.callee(), kEntrySlot).toPrivate());
}

// A kSaveValue argument: its type, and its value by it.
bool ConvertSaveValue(JSContext* cx, JS::HandleValue value, unsigned i, Call& call) {
  int32_t integer = 0;
  if (value.isBoolean()) {
    call.SetType(i, SaveType::kBoolean);
    call.SetBool(i, value.toBoolean());
  } else if (value.isNumber() && mozilla::NumberIsInt32(value.toNumber(), &integer) && integer >= kMinScriptInt &&
             integer <= kMaxScriptInt) {
    call.SetType(i, SaveType::kInteger);
    call.SetInt(i, integer);
  } else if (value.isNumber()) {
    call.SetType(i, SaveType::kNumber);
    call.SetNumber(i, value.toNumber());
  } else {
    call.SetType(i, SaveType::kText);
    return ValueToSaveText(cx, value, call.TextSlot(i));
  }
  return true;
}

// Argument i by its kind into the call; a kChars argument's string in
// place of the argument (where the engine roots it; such an argument is
// required, so it was passed), to be read once all are converted. False
// when converting ran script code that threw.
bool Convert(JSContext* cx, const JS::CallArgs& args, unsigned i, Call& call) {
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
      return ValueToText(cx, value, call.TextSlot(i).bytes);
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
    case Kind::kBoolOrTrue:
      call.SetBool(i, value.isUndefined() || ValueToBool(value));
      return true;
    case Kind::kSaveText:
      return ValueToSaveText(cx, value, call.TextSlot(i));
    case Kind::kSaveValue:
      return ConvertSaveValue(cx, value, i, call);
    case Kind::kValue:
      return true;
  }
  return true;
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
      return TextToValue(cx, call.ResultText().bytes, out);
    case Call::Result::kSaveText:
      return SaveTextToValue(cx, call.ResultText().bytes, call.ResultText().wide, out);
    case Call::Result::kTexts:
      return SetTexts(cx, call.ResultTexts(), out);
    case Call::Result::kObject:
      break;
  }
  JSObject* object = NewLibraryObject(cx, call.ResultType(), call.ResultObject(), call.ResultBytes());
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

// Records the entry's message on the calling script and stops it.
bool StopForArgumentCount(ScriptContext& script, const JS::CallArgs& args, const LibraryFunction& function) {
  script.RaiseError(ArgumentCountMessage(function));
  args.rval().setNull();
  return false;
}

bool CallEntry(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const LibraryFunction& function = EntryOf(args);
  ScriptContext& script = *ScriptContext::FromContext(cx);
  if (args.length() < function.required) return StopForArgumentCount(script, args, function);
  ScriptCaller caller(script);
  Call call(function, caller);
  for (unsigned i = 0; i < function.count; ++i) {
    if (!Convert(cx, args, i, call)) return false;
  }
  if (function.receiver != Receiver::kNone) {
    void* data = DataOf(args, function.receiver);
    if (!data) return Finish(args, script);
    call.SetReceiver(data);
  }
  if (function.raw) {
    RawCall raw{cx, args, call, script};
    return function.raw(raw);
  }
  if (!RunBody(cx, args, call) || !SetResult(cx, call, args.rval())) return false;
  switch (call.HowItEnds()) {
    case Call::Ending::kUnlessError:
      return !script.HasError();
    case Call::Ending::kStop:
      return false;
    case Call::Ending::kOutOfMemory:
      return StopScriptOutOfMemory(cx);
    case Call::Ending::kContinue:
      return true;
  }
  return true;
}

// As "this.NAME = VALUE" defines the other constants: writable, enumerable.
bool DefineConstants(JSContext* cx, JS::HandleObject global) {
  for (const AddedConstant& constant : kAddedConstants) {
    if (!JS_DefineProperty(cx, global, constant.name, constant.value, JSPROP_ENUMERATE)) return false;
  }
  return true;
}

template <typename Table>
bool DefineFunctions(JSContext* cx, JS::HandleObject object, const Table& table, unsigned attributes = 0) {
  for (const LibraryFunction& function : table) {
    if (!DefineLibraryFunction(cx, object, function, attributes)) return false;
  }
  return true;
}

// console and performance: plain objects holding their methods.
bool DefineGlobalObjects(JSContext* cx, JS::HandleObject global) {
  JS::RootedObject holder(cx);
  for (const LibraryObject& object : kGlobalObjects) {
    holder = JS_NewPlainObject(cx);
    if (!holder || !DefineFunctions(cx, holder, object, object.enumerable ? JSPROP_ENUMERATE : 0) ||
        !JS_DefineProperty(cx, global, object.name, holder, 0)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ThrowTypeError(JSContext* cx, const std::string& message) {
  JS::RootedObject constructor(cx);
  JS::RootedValue text(cx);
  if (!JS_GetClassObject(cx, JSProto_TypeError, &constructor) || !TextToValue(cx, message, &text)) return false;
  JS::RootedValue type(cx, JS::ObjectValue(*constructor));
  JS::RootedObject error(cx);
  if (!JS::Construct(cx, type, JS::HandleValueArray(text), &error)) return false;
  JS::RootedValue thrown(cx, JS::ObjectValue(*error));
  JS_SetPendingException(cx, thrown);
  return false;
}

bool DefineMethods(JSContext* cx, JS::HandleObject prototype, const LibraryObject& type) {
  return DefineFunctions(cx, prototype, type);
}

}  // namespace library

bool DefineLibraryFunction(JSContext* cx, JS::HandleObject object, const library::LibraryFunction& function,
                           unsigned attributes) {
  JSFunction* made = js::NewFunctionWithReserved(cx, library::CallEntry, function.arity,
                                                 function.constructible ? JSFUN_CONSTRUCTOR : 0, function.name);
  if (!made) return false;
  JS::RootedObject made_object(cx, JS_GetFunctionObject(made));
  js::SetFunctionNativeReserved(made_object, library::kEntrySlot,
                                JS::PrivateValue(const_cast<library::LibraryFunction*>(&function)));
  return JS_DefineProperty(cx, object, function.name, made_object, attributes);
}

JSObject* NewLibraryObject(JSContext* cx, library::Receiver type, void* data, size_t bytes) {
  const LibraryObject& object_type = library::TypeOf(type);
  JSObject* object = NewNativeObject(cx, &library::ClassOf(type), &object_type, data, bytes);
  if (!object) object_type.release(data, library::ScriptObjectHost(ScriptContext::FromContext(cx)->Host()));
  return object;
}

bool DefineFunctionLibrary(JSContext* cx, JS::HandleObject global) {
  using namespace library;
  return DefineFunctions(cx, global, kLibraryFunctions) && DefineFunctions(cx, global, kAddedFunctions) &&
         DefineFunctions(cx, global, kWebFunctions) && DefineConstants(cx, global) && DefineGlobalObjects(cx, global) &&
         DefineWebObjects(cx, global);
}

}  // namespace talvon
