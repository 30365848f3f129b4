#include "script/FileObject.h"

#include <memory>
#include <string>
#include <utility>

#include <mozilla/FloatingPoint.h>

#include "engine/EngineInterface.h"
#include "engine/SaveFile.h"
#include "script/ScriptContext.h"
#include "script/ScriptObject.h"
#include "script/ScriptValues.h"

namespace talvon {

namespace {

// The keys of a save file are in the unnamed section.
const std::string kSection;

// Script integers are 31 bits; larger whole numbers count as other numbers.
constexpr int32_t kMinScriptInt = -(1 << 30);
constexpr int32_t kMaxScriptInt = (1 << 30) - 1;

// An object's file and the engine it came from.
struct HeldFile {
  SaveFile* file;
  EngineInterface* engine;
};

void ReleaseSaveFile(const HeldFile& held) {
  if (held.file) held.engine->CloseFile(held.file);
}

void FinalizeFile(JS::GCContext*, JSObject* object);

const JSClassOps kFileOps = {nullptr, nullptr,      nullptr, nullptr, nullptr,
                             nullptr, FinalizeFile, nullptr, nullptr, nullptr};
const JSClass kFileClass = {"file", kNativeObjectFlags, &kFileOps, nullptr, nullptr, nullptr};

void FinalizeFile(JS::GCContext*, JSObject* object) {
  std::unique_ptr<HeldFile> held(TakeNativeData<HeldFile>(object, &kFileClass));
  if (held && NativeObjectHost(object).HasContextOf(held->engine)) ReleaseSaveFile(*held);
}

SaveFile* ThisFile(const JS::CallArgs& args) {
  if (!args.thisv().isObject()) return nullptr;
  const HeldFile* held = GetNativeData<HeldFile>(&args.thisv().toObject(), &kFileClass);
  return held ? held->file : nullptr;
}

// What an object's file holds in memory, roughly: its texts.
size_t FileBytes(SaveFile* file) {
  if (!file) return 0;
  size_t bytes = sizeof(SaveFile);
  for (const ConfigSection& section : file->GetConfig().Sections()) {
    bytes += section.name.size();
    for (const ConfigEntry& entry : section.entries) bytes += entry.key.size() + entry.value.size();
  }
  return bytes;
}

enum class ValueKind { kInteger, kBoolean, kNumber, kOther };

ValueKind KindOf(const JS::Value& value, int32_t& integer) {
  if (value.isBoolean()) return ValueKind::kBoolean;
  if (!value.isNumber()) return ValueKind::kOther;
  if (mozilla::NumberIsInt32(value.toNumber(), &integer) && integer >= kMinScriptInt && integer <= kMaxScriptInt) {
    return ValueKind::kInteger;
  }
  return ValueKind::kNumber;
}

// The key of write and read, and the kind of their second argument (the
// value to write, or the fallback to read), which picks the entry's type.
bool ReadEntryKey(JSContext* cx, const JS::CallArgs& args, const char* name, ConfigText& key, ValueKind& kind,
                  int32_t& integer) {
  if (!CheckArgumentCount(cx, args, name, 2) || !ValueToSaveText(cx, args[0], key)) return false;
  kind = KindOf(args[1], integer);
  return true;
}

bool FileWrite(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ConfigText key;
  ValueKind kind = ValueKind::kOther;
  int32_t integer = 0;
  if (!ReadEntryKey(cx, args, "tlFileWrite", key, kind, integer)) return false;
  ConfigText value;
  switch (kind) {
    case ValueKind::kInteger:
      value.bytes = IntToConfigText(integer);
      break;
    case ValueKind::kBoolean:
      value.bytes = IntToConfigText(args[1].toBoolean() ? 1 : 0);
      break;
    case ValueKind::kNumber:
      value.bytes = DoubleToConfigText(args[1].toNumber());
      break;
    case ValueKind::kOther:
      if (!ValueToSaveText(cx, args[1], value)) return false;
      break;
  }
  args.rval().setUndefined();
  SaveFile* file = ThisFile(args);
  if (!file) return true;
  file->GetConfig().WriteText(kSection, key, std::move(value));
  file->MarkChanged();
  return true;
}

bool FileRead(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ConfigText key;
  ValueKind kind = ValueKind::kOther;
  int32_t integer = 0;
  if (!ReadEntryKey(cx, args, "tlFileRead", key, kind, integer)) return false;
  JS::RootedString fallback(cx);
  if (kind == ValueKind::kOther && !(fallback = JS::ToString(cx, args[1]))) return false;
  args.rval().setUndefined();
  SaveFile* file = ThisFile(args);
  if (!file) return true;
  const ConfigEntry* entry = file->GetConfig().FindText(kSection, key);
  switch (kind) {
    case ValueKind::kInteger:
      args.rval().set(Int31Value(entry ? ConfigTextToInt(entry->value) : integer));
      return true;
    case ValueKind::kBoolean:
      args.rval().setBoolean(entry ? ConfigTextToInt(entry->value) != 0 : args[1].toBoolean());
      return true;
    case ValueKind::kNumber:
      args.rval().setNumber(entry ? ConfigTextToDouble(entry->value) : args[1].toNumber());
      return true;
    case ValueKind::kOther:
      break;
  }
  if (!entry) {
    args.rval().setString(fallback);
    return true;
  }
  return SaveTextToValue(cx, entry->value, entry->wide_value, args.rval());
}

const JSFunctionSpec kFileMethods[] = {
    JS_FN("write", FileWrite, 2, 0),
    JS_FN("read", FileRead, 2, 0),
    JS_FS_END,
};

}  // namespace

JSObject* NewFileObject(JSContext* cx, SaveFile* file) {
  auto held = std::make_unique<HeldFile>(HeldFile{file, &ScriptContext::FromContext(cx)->Engine()});
  JSObject* object = NewNativeObject(cx, &kFileClass, kFileMethods, held.get(), FileBytes(file));
  if (object) {
    held.release();
  } else {
    ReleaseSaveFile(*held);
  }
  return object;
}

}  // namespace talvon
