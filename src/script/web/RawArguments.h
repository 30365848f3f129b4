// What a raw body of the web adapter reads of the call it serves: the
// script's own arguments, which the adapter holds while the call runs
// (web/worker/script-adapter.js), and what it hands back to the script
// there. Each read that can run script code (a conversion) says false when
// that code threw: the body then returns false at once, the exception
// pending in the adapter.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ScriptCallback.h"
#include "script/web/WebLibrary.h"

namespace talvon::library {

// Argument i as an int (ValueToInt's rule).
bool RawInt(int i, int32_t& out);
bool IsRawFunction(int i);
bool IsRawNullish(int i);
bool IsRawUndefined(int i);
// Argument i, a function, kept as a callback of the calling script.
ScriptCallbackPtr KeepRawFunction(RawCall& raw, int i);

// Throws a TypeError, or an Error, with the message; false.
bool ThrowRawTypeError(const std::string& message);
bool ThrowRawError(const std::string& message);

// The file's text (a script's: UTF-8 when it is, else 8-bit text) run in the
// calling script's world, its completion value the call's result; false
// when it throws.
bool EvaluateRaw(const std::string& path, const std::string& text);
// The text as the call's result, read as script files are.
void ReturnRawSourceText(const std::string& text);

// The raw body the adapter itself has of the entry called (timers,
// microtasks, animation frames, console, atob, btoa, structuredClone: what
// is script code only, over the script's own values).
bool RunAdapterBody();

}  // namespace talvon::library
