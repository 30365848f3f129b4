/*
 * Backs scripts' file objects with the engine's save files. ReturnFile wraps a file in a HeldFile,
 * FileRead and FileWrite reach its texts through that, and ReleaseFile deletes the wrapper and may
 * close the file. Values are stored as text without their type, so the type of the second argument
 * picks the conversion in both directions.
 */
#include "script/FileObject.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/EngineInterface.h"
#include "engine/SaveFile.h"

namespace talvon::library {

namespace {

// The keys of a save file are in the unnamed section.
const std::string kSection;

// An object's file and the engine it came from; an object over no file
// holds none.
struct HeldFile {
  SaveFile* file;
  EngineInterface* engine;
};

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

}  // namespace

// The HeldFile is deleted in either case, but the file is closed only if the host still has a
// script of that engine; otherwise neither pointer is used.
void ReleaseFile(void* data, const ObjectHost& host) {
  std::unique_ptr<HeldFile> held(static_cast<HeldFile*>(data));
  if (held && host.HasScriptOf(*held->engine)) held->engine->CloseFile(held->file);
}

// A null file gives an object with null data, which ReleaseFile accepts.
void ReturnFile(Call& call, SaveFile* file) {
  HeldFile* held = file ? new HeldFile{file, &call.Engine()} : nullptr;
  call.ReturnObject(Receiver::kFile, held, FileBytes(file));
}

// (key, value)
void FileWrite(Call& call) {
  ConfigText value;
  switch (call.TypeOf(1)) {
    case SaveType::kInteger:
      value.bytes = IntToConfigText(call.Int(1));
      break;
    case SaveType::kBoolean:
      // Stored as an integer, which FileRead turns back by comparing it with 0.
      value.bytes = IntToConfigText(call.Bool(1) ? 1 : 0);
      break;
    case SaveType::kNumber:
      value.bytes = DoubleToConfigText(call.Number(1));
      break;
    case SaveType::kText:
      value = call.SaveText(1);
      break;
  }
  SaveFile& file = *call.This<HeldFile>()->file;
  file.GetConfig().WriteText(kSection, call.SaveText(0), std::move(value));
  file.MarkChanged();
}

// (key, default)
void FileRead(Call& call) {
  // A null entry means the key is missing; the default is then returned as it was passed.
  const ConfigEntry* entry = call.This<HeldFile>()->file->GetConfig().FindText(kSection, call.SaveText(0));
  switch (call.TypeOf(1)) {
    case SaveType::kInteger:
      call.ReturnInt(entry ? ConfigTextToInt(entry->value) : call.Int(1));
      break;
    case SaveType::kBoolean:
      call.ReturnBool(entry ? ConfigTextToInt(entry->value) != 0 : call.Bool(1));
      break;
    case SaveType::kNumber:
      call.ReturnNumber(entry ? ConfigTextToDouble(entry->value) : call.Number(1));
      break;
    case SaveType::kText:
      call.ReturnSaveText(entry ? ConfigText{entry->value, entry->wide_value} : call.SaveText(1));
      break;
  }
}

}  // namespace talvon::library
