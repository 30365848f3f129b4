/*
 * Carries a raw body's requests over to the adapter's JavaScript, where the script's own values
 * stay: only argument indexes, ids, flags, addresses and sizes cross the boundary. Reads and
 * conversions act on the call the adapter is serving, so they belong inside that call. A kept
 * function outlives it as an id, which is later called through its owner script and given back
 * when the callback is destroyed.
 */
#include "script/web/RawArguments.h"

#include <emscripten.h>

#include "script/web/WebScript.h"

namespace talvon::library {
namespace {

// A script's function the map engine keeps, which the adapter holds by its
// id; called as a call into its script.
class KeptFunction final : public ScriptCallback {
 public:
  KeptFunction(WebScript& owner, int id) : owner_(owner), id_(id) {}
  ~KeptFunction() override;
  // Each object gives its id back once on destruction; a copy would drop the same id a second
  // time.
  KeptFunction(const KeptFunction&) = delete;
  KeptFunction& operator=(const KeptFunction&) = delete;

  const GameScript* Owner() const override { return &owner_; }
  void Call(const std::string& person) override;

 private:
  // A plain reference, which does not keep the script alive.
  WebScript& owner_;
  int id_;
};

// clang-format off
EM_JS(int, talvon_raw_int, (int i, int32_t* out), { return Module.talvon.scripts.raw.int(i, HEAP32, out >> 2); });
EM_JS(int, talvon_raw_is, (int i, const char* what), { return Module.talvon.scripts.raw.is(i, UTF8ToString(what)); });
EM_JS(int, talvon_raw_keep_function, (int i), { return Module.talvon.scripts.raw.keepFunction(i); });
EM_JS(void, talvon_raw_drop_function, (int id), { Module.talvon.scripts.dropFunction(id); });
// slice copies the bytes out of the heap, so the JavaScript side never holds a view of a C++
// string that may be freed. The end is text + size, so zero bytes inside the text pass too.
EM_JS(void, talvon_raw_call_function, (int script, int id, const char* text, int size), {
  Module.talvon.scripts.callFunction(script, id, HEAPU8.slice(text, text + size));
});
EM_JS(void, talvon_raw_throw, (const char* type, const char* text, int size), {
  Module.talvon.scripts.raw.throwError(UTF8ToString(type), HEAPU8.slice(text, text + size));
});
EM_JS(int, talvon_raw_evaluate, (const char* path, int path_size, const char* text, int text_size), {
  return Module.talvon.scripts.raw.evaluate(HEAPU8.slice(path, path + path_size), HEAPU8.slice(text, text + text_size));
});
EM_JS(void, talvon_raw_return_source_text, (const char* text, int size), {
  Module.talvon.scripts.raw.returnSourceText(HEAPU8.slice(text, text + size));
});
EM_JS(int, talvon_adapter_body, (), { return Module.talvon.scripts.raw.adapterBody(); });
// clang-format on

KeptFunction::~KeptFunction() { talvon_raw_drop_function(id_); }

void KeptFunction::Call(const std::string& person) {
  // A refused entry returns before the function is reached and without LeaveCall, which pairs only
  // with an EnterCall that succeeded.
  if (!owner_.EnterCall()) return;
  talvon_raw_call_function(owner_.Id(), id_, person.data(), static_cast<int>(person.size()));
  owner_.LeaveCall();
}

bool Throw(const char* type, const std::string& message) {
  talvon_raw_throw(type, message.data(), static_cast<int>(message.size()));
  return false;
}

}  // namespace

// The glue shifts out's byte address right by 2 to index HEAP32: address 4096 is element 1024.
bool RawInt(int i, int32_t& out) { return talvon_raw_int(i, &out) != 0; }
bool IsRawFunction(int i) { return talvon_raw_is(i, "function") != 0; }
bool IsRawNullish(int i) { return talvon_raw_is(i, "nullish") != 0; }
bool IsRawUndefined(int i) { return talvon_raw_is(i, "undefined") != 0; }

// The argument's type is not checked here, so callers test IsRawFunction first. The id is dropped
// when the last shared pointer goes.
ScriptCallbackPtr KeepRawFunction(RawCall& raw, int i) {
  return std::make_shared<KeptFunction>(raw.script, talvon_raw_keep_function(i));
}

bool ThrowRawTypeError(const std::string& message) { return Throw("TypeError", message); }
bool ThrowRawError(const std::string& message) { return Throw("Error", message); }

bool EvaluateRaw(const std::string& path, const std::string& text) {
  return talvon_raw_evaluate(path.data(), static_cast<int>(path.size()), text.data(), static_cast<int>(text.size())) !=
         0;
}

void ReturnRawSourceText(const std::string& text) {
  talvon_raw_return_source_text(text.data(), static_cast<int>(text.size()));
}

bool RunAdapterBody() { return talvon_adapter_body() != 0; }

}  // namespace talvon::library
