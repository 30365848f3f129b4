#include "script/FileObject.h"

#include <string>

#include <mozilla/FloatingPoint.h>

#include "engine/EngineInterface.h"
#include "engine/SaveFile.h"
#include "script/ScriptObject.h"
#include "script/ScriptValues.h"

namespace talvon {

namespace {

// The keys of a save file are in the unnamed section.
const std::string kSection;

// What ReadString of a stored text keeps (one byte goes to the terminator
// of the buffer the format was designed around).
constexpr size_t kReadBufferSize = 8000;

// Script integers are 31 bits; larger whole numbers count as other numbers.
constexpr int32_t kMinScriptInt = -(1 << 30);
constexpr int32_t kMaxScriptInt = (1 << 30) - 1;

void ReleaseSaveFile(SaveFile* file) {
  if (file && CurrentEngine) CurrentEngine->CloseFile(file);
}

void FinalizeFile(JS::GCContext*, JSObject* object);

const JSClassOps kFileOps = {nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, FinalizeFile, nullptr, nullptr, nullptr};
const JSClass kFileClass = {"file", kNativeObjectFlags, &kFileOps, nullptr, nullptr, nullptr};

void FinalizeFile(JS::GCContext*, JSObject* object) {
  ReleaseSaveFile(GetNativeData<SaveFile>(object, &kFileClass));
}

ConfigFile* ThisConfig(const JS::CallArgs& args) {
  if (!args.thisv().isObject()) return nullptr;
  SaveFile* file = GetNativeData<SaveFile>(&args.thisv().toObject(), &kFileClass);
  return file ? &file->GetConfig() : nullptr;
}

enum class ValueKind { kInteger, kBoolean, kNumber, kOther };

ValueKind KindOf(const JS::Value& value, int32_t& integer) {
  if (value.isBoolean()) return ValueKind::kBoolean;
  if (!value.isNumber()) return ValueKind::kOther;
  if (mozilla::NumberIsInt32(value.toNumber(), &integer) && integer >= kMinScriptInt &&
      integer <= kMaxScriptInt) {
    return ValueKind::kInteger;
  }
  return ValueKind::kNumber;
}

bool FileWrite(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!CheckArgumentCount(cx, args, "tlFileWrite", 2)) return false;
  std::string key;
  if (!ValueToText(cx, args[0], key)) return false;
  JS::HandleValue value = args[1];
  int32_t integer = 0;
  const ValueKind kind = KindOf(value, integer);
  std::string text;
  if (kind == ValueKind::kOther && !ValueToText(cx, value, text)) return false;
  args.rval().setUndefined();
  ConfigFile* config = ThisConfig(args);
  if (!config) return true;
  switch (kind) {
    case ValueKind::kInteger: config->WriteInt(kSection, key, integer); break;
    case ValueKind::kBoolean: config->WriteBool(kSection, key, value.toBoolean()); break;
    case ValueKind::kNumber: config->WriteDouble(kSection, key, value.toNumber()); break;
    case ValueKind::kOther: config->WriteString(kSection, key, text); break;
  }
  return true;
}

bool FileRead(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (!CheckArgumentCount(cx, args, "tlFileRead", 2)) return false;
  std::string key;
  if (!ValueToText(cx, args[0], key)) return false;
  JS::HandleValue fallback = args[1];
  int32_t integer = 0;
  const ValueKind kind = KindOf(fallback, integer);
  std::string text;
  if (kind == ValueKind::kOther && !ValueToText(cx, fallback, text)) return false;
  args.rval().setUndefined();
  const ConfigFile* config = ThisConfig(args);
  if (!config) return true;
  switch (kind) {
    case ValueKind::kInteger: {
      int number = 0;
      config->ReadInt(kSection, key, number, integer);
      args.rval().set(Int31Value(number));
      return true;
    }
    case ValueKind::kBoolean: {
      bool flag = false;
      config->ReadBool(kSection, key, flag, fallback.toBoolean());
      args.rval().setBoolean(flag);
      return true;
    }
    case ValueKind::kNumber: {
      double number = 0;
      config->ReadDouble(kSection, key, number, fallback.toNumber());
      args.rval().setNumber(number);
      return true;
    }
    case ValueKind::kOther:
      break;
  }
  std::string stored;
  config->ReadString(kSection, key, stored, kReadBufferSize, text);
  return TextToValue(cx, stored, args.rval());
}

const JSFunctionSpec kFileMethods[] = {
    JS_FN("write", FileWrite, 2, 0),
    JS_FN("read", FileRead, 2, 0),
    JS_FS_END,
};

}  // namespace

JSObject* NewFileObject(JSContext* cx, SaveFile* file) {
  JSObject* object = NewNativeObject(cx, &kFileClass, kFileMethods, file);
  if (!object) ReleaseSaveFile(file);
  return object;
}

}  // namespace talvon
