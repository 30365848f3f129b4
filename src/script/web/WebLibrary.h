// The library table as the web player's script adapter serves it
// (web/worker/script-adapter.js): the core hands the adapter the table as
// data (each entry's name, argument kinds, required count, arity, whether
// it constructs, whether it is raw, what it is called on), and the adapter
// makes one QuickJS function of each entry that checks the count and
// converts the arguments by their kinds as the SpiderMonkey adapter does
// (LibraryAdapter.cpp), then makes the one call of the core that runs the
// entry's body over them (talvon_library_call) and reads its result back.
#pragma once

#include "script/LibraryCall.h"

namespace talvon {

class WebScript;

namespace library {

// The call as a raw body of the web adapter gets it: its converted
// arguments, the calling script, and the arguments the script passed, which
// the adapter holds (RawArguments.h reads them).
struct RawCall {
  Call& call;
  WebScript& script;
  int argc;
};

}  // namespace library

// Hands the adapter the table, once.
void DefineWebLibrary();

}  // namespace talvon
