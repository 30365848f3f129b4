// File objects: a save file under the game's save directory. Type "file",
// methods write (2) and read (2). Every key lives in the file's unnamed
// section. Values are typed by the script value (library::SaveType):
//   integer (an int32 value from -2^30 to 2^30 - 1): "%d"; read back with
//            atoi, as an integer;
//   boolean: 1 or 0; read back as true for a non-zero integer;
//   other number: "%f"; read back with atof;
//   anything else: its string form; read back as a string of at most 7999
//            characters.
// read(key, default) types its result by the default and returns the default
// when the key is absent.
//
// The object holds its SaveFile, which it may share with the other objects of
// the same name: writes change it in memory and mark it changed (the engine
// writes it to the disk soon after), and the release hands it back to
// CloseFile of the engine it came from. An object released only once every
// script of that engine is gone from its host leaves the file alone: it
// belongs to the engine, which has written and freed it.
#pragma once

#include "script/LibraryCall.h"

namespace talvon {
class SaveFile;
}  // namespace talvon

namespace talvon::library {

void FileWrite(Call& call);
void FileRead(Call& call);
void ReleaseFile(void* data, const ObjectHost& host);

// The call's result: a new file object over the file (from OpenFile of the
// call's engine). A null file gives an object whose methods do nothing.
void ReturnFile(Call& call, SaveFile* file);

}  // namespace talvon::library
