/*
 * Exposes a SaveFile to scripts as an object with write and read methods. NewFileObject ties the
 * file to a new object, and FinalizeFile closes it through the engine when that object is
 * collected. Both methods parse their arguments with ReadEntryArguments, find the file with
 * ThisFile and pick a typed ConfigFile call by the kind of the second argument.
 */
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

// Does nothing without a file or once no engine is current, since a finalizer can run that late.
void ReleaseSaveFile(SaveFile* file) {
  if (file && CurrentEngine) CurrentEngine->CloseFile(file);
}

// Declared ahead because kFileOps needs its address, while its body needs kFileClass, which in
// turn points to kFileOps.
void FinalizeFile(JS::GCContext*, JSObject* object);

const JSClassOps kFileOps = {nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, FinalizeFile, nullptr, nullptr, nullptr};
const JSClass kFileClass = {"file", kNativeObjectFlags, &kFileOps, nullptr, nullptr, nullptr};

void FinalizeFile(JS::GCContext*, JSObject* object) {
  ReleaseSaveFile(TakeNativeData<SaveFile>(object, &kFileClass));
}

// Null when this isn't an object; write and read then return undefined without raising an error.
SaveFile* ThisFile(const JS::CallArgs& args) {
  if (!args.thisv().isObject()) return nullptr;
  return GetNativeData<SaveFile>(&args.thisv().toObject(), &kFileClass);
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

// Sorts a script value by how it is to be stored. 5 and 5.0 are both integers; 2.5, -0 and
// 1073741824, one above kMaxScriptInt, are numbers. The last still sets integer, so that output
// counts only when kInteger is returned.
ValueKind KindOf(const JS::Value& value, int32_t& integer) {
  if (value.isBoolean()) return ValueKind::kBoolean;
  if (!value.isNumber()) return ValueKind::kOther;
  if (mozilla::NumberIsInt32(value.toNumber(), &integer) && integer >= kMinScriptInt &&
      integer <= kMaxScriptInt) {
    return ValueKind::kInteger;
  }
  return ValueKind::kNumber;
}

// The arguments of write and read: a key, and a value (the one to write, or
// the fallback to read) whose kind picks the entry's type.
struct EntryArguments {
  std::string key;
  ValueKind kind = ValueKind::kOther;
  int32_t integer = 0;  // for kInteger
  std::string text;     // for kOther
};

// The key is always converted to text, the second argument only when it is neither boolean nor
// number. This happens before the file is looked up, so a bad argument fails the call even on an
// object without a file.
bool ReadEntryArguments(JSContext* cx, const JS::CallArgs& args, const char* name, EntryArguments& entry) {
  if (!CheckArgumentCount(cx, args, name, 2) || !ValueToSaveText(cx, args[0], entry.key)) return false;
  entry.kind = KindOf(args[1], entry.integer);
  return entry.kind != ValueKind::kOther || ValueToSaveText(cx, args[1], entry.text);
}

bool FileWrite(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  EntryArguments entry;
  if (!ReadEntryArguments(cx, args, "tlFileWrite", entry)) return false;
  args.rval().setUndefined();
  SaveFile* file = ThisFile(args);
  if (!file) return true;
  ConfigFile* config = &file->GetConfig();
  const std::string& key = entry.key;
  JS::HandleValue value = args[1];
  switch (entry.kind) {
    case ValueKind::kInteger: config->WriteInt(kSection, key, entry.integer); break;
    case ValueKind::kBoolean: config->WriteBool(kSection, key, value.toBoolean()); break;
    case ValueKind::kNumber: config->WriteDouble(kSection, key, value.toNumber()); break;
    case ValueKind::kOther: config->WriteString(kSection, key, entry.text); break;
  }
  // Set after every write, even one that stores the value already there.
  file->MarkChanged();
  return true;
}

bool FileRead(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  EntryArguments entry;
  if (!ReadEntryArguments(cx, args, "tlFileRead", entry)) return false;
  args.rval().setUndefined();
  SaveFile* file = ThisFile(args);
  if (!file) return true;
  const ConfigFile* config = &file->GetConfig();
  const std::string& key = entry.key;
  JS::HandleValue fallback = args[1];
  // The fallback's kind, not the stored entry, decides how the entry is read: a fallback of 0
  // reads an integer, 0.5 a double, "" a text. A script therefore has to pass a fallback of the
  // kind it wrote.
  switch (entry.kind) {
    case ValueKind::kInteger: {
      int number = 0;
      config->ReadInt(kSection, key, number, entry.integer);
      // ReadInt may yield an int beyond the 31-bit script range, so the result goes through
      // Int31Value rather than being set directly.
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
  config->ReadString(kSection, key, stored, kReadBufferSize, entry.text);
  return SaveTextToValue(cx, stored, args.rval());
}

const JSFunctionSpec kFileMethods[] = {
    JS_FN("write", FileWrite, 2, 0),
    JS_FN("read", FileRead, 2, 0),
    JS_FS_END,
};

}  // namespace

// Takes over the file in either case: the object's finalizer closes it later, or it is closed here
// when no object could be made, so the caller must not close it after a null result. FileBytes is
// measured once, so texts written later don't change the size reported.
JSObject* NewFileObject(JSContext* cx, SaveFile* file) {
  JSObject* object = NewNativeObject(cx, &kFileClass, kFileMethods, file, FileBytes(file));
  if (!object) ReleaseSaveFile(file);
  return object;
}

}  // namespace talvon
