// The script function library as data: each function's entry (its name, the
// kinds of its arguments, its declared arity) and the call its body works
// on. Nothing here knows the JavaScript engine: an engine's adapter
// (LibraryAdapter.cpp for SpiderMonkey) checks the argument count, converts
// the arguments by their kinds into a Call, runs the body and hands the
// Call's result back to the script. Bodies that need the engine itself (a
// callback to keep, any value as it is) are marked raw.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/VideoDriverInterface.h"

namespace talvon {
class EngineAdditions;
class EngineInterface;
class SaveFile;
class ScriptContext;
struct FramePacing;
}  // namespace talvon

namespace talvon::library {

// How an argument converts, left to right, all before the body runs.
enum class Kind : uint8_t {
  kInt,         // the number rounded to the nearest integer, halves upwards (ValueToInt)
  kNumber,      // the number as it is (ToNumber)
  kText,        // the string form as 8-bit text (ValueToText)
  kTextOrNull,  // null as it is, anything else as kText
  kChars,       // the string form's characters where the engine holds them, for drawing
  kColor,       // ValueToRGBA
  kBool,        // ToBoolean
  kValue,       // left as it is, for a raw body to read
};

constexpr unsigned kMaxArguments = 6;
// A function takes at most this many kText and kTextOrNull arguments, and
// at most one kChars argument.
constexpr unsigned kMaxTexts = 2;

// The characters of a kChars argument: Latin-1 bytes or UTF-16, as the
// engine keeps the string. Valid while the body runs, which must not call
// back into scripts meanwhile.
struct TextChars {
  std::string_view latin1;
  std::u16string_view utf16;
  bool wide = false;

  template <typename Reader>
  auto Read(Reader&& read) const {
    return wide ? read(utf16) : read(latin1);
  }
};

class Call;
struct RawCall;  // the engine adapter's own
using Body = void (*)(Call&);
using RawBody = bool (*)(RawCall&);

struct LibraryFunction {
  const char* name;
  Body body = nullptr;
  RawBody raw = nullptr;  // instead of body: it sets the result and says stop or continue itself
  std::array<Kind, kMaxArguments> kinds{};
  uint8_t count = 0;     // kinds listed; those past `required` read undefined when left out
  uint8_t required = 0;  // the checked minimum: fewer end the script with "<name> called with less than..."
  uint16_t arity = 0;    // the declared argument count (the function's length)
  int8_t chars_at = -1;  // the kChars argument's index, if it has one
  // Older scripts call the functions that make objects with `new`, which the
  // engine they were written for allowed on every native function.
  bool constructible = false;

  // Only the first n arguments are required (and declared).
  constexpr LibraryFunction Requiring(unsigned n) const {
    LibraryFunction f = *this;
    f.required = static_cast<uint8_t>(n);
    f.arity = static_cast<uint16_t>(n);
    return f;
  }
  // No count check, as functions under web names check their arguments
  // themselves; the declared arity is given.
  constexpr LibraryFunction Unchecked(unsigned declared) const {
    LibraryFunction f = *this;
    f.required = 0;
    f.arity = static_cast<uint16_t>(declared);
    return f;
  }
  constexpr LibraryFunction Constructible() const {
    LibraryFunction f = *this;
    f.constructible = true;
    return f;
  }
};

// An entry whose every listed argument is required and declared.
template <typename... Kinds>
constexpr LibraryFunction Function(const char* name, Body body, Kinds... kinds) {
  static_assert(sizeof...(kinds) <= kMaxArguments);
  LibraryFunction f{name, body, nullptr, {kinds...}, sizeof...(kinds), sizeof...(kinds), sizeof...(kinds)};
  for (unsigned i = 0; i < f.count; ++i) {
    if (f.kinds[i] == Kind::kChars) f.chars_at = static_cast<int8_t>(i);
  }
  return f;
}

template <typename... Kinds>
constexpr LibraryFunction Raw(const char* name, RawBody raw, Kinds... kinds) {
  LibraryFunction f = Function(name, nullptr, kinds...);
  f.raw = raw;
  return f;
}

// One call of a library function: its converted arguments, read by index,
// and its result. A body that sets no result returns undefined; the script
// continues unless it has recorded an error (perhaps while the body ran, by a
// script the engine called back), unless the body says Stop or Continue.
class Call {
 public:
  enum class Result : uint8_t {
    kUndefined,
    kNull,
    kInt31,
    kInt32,
    kBool,
    kNumber,
    kText,
    kTexts,
    kImage,
    kSurface,
    kFile,
    kMenu
  };
  enum class Ending : uint8_t { kUnlessError, kStop, kContinue };

  // A call from the script, which acts on the engine the script was made for.
  Call(const LibraryFunction& function, ScriptContext& script, EngineInterface& engine, EngineAdditions* additions)
      : function_(function), script_(script), engine_(engine), additions_(additions) {}

  const char* Name() const { return function_.name; }
  int32_t Int(unsigned i) const { return slots_[i].i; }
  double Number(unsigned i) const { return slots_[i].d; }
  const std::string& Text(unsigned i) const { return texts_[slots_[i].text]; }
  bool IsNull(unsigned i) const { return nulls_ >> i & 1; }  // of a kTextOrNull argument
  RGBA Color(unsigned i) const { return slots_[i].c; }
  bool Bool(unsigned i) const { return slots_[i].b; }
  const TextChars& Chars() const { return *chars_; }  // the kChars argument

  // The calling script, and its frame pacing.
  ScriptContext& Script() const { return script_; }
  FramePacing& Pacing() const;
  // The game engine the calling script was made for, and its additions
  // (null for an engine without them).
  EngineInterface& Engine() const { return engine_; }
  EngineAdditions* Additions() const { return additions_; }

  // An integer as the script sees integers: 31 bits, signed.
  void ReturnInt(int32_t value) { Set(Result::kInt31).i = value; }
  // All 32 bits, for the one result that would turn negative at 31.
  void ReturnWholeInt(int32_t value) { Set(Result::kInt32).i = value; }
  void ReturnBool(bool value) { Set(Result::kBool).b = value; }
  void ReturnNumber(double value) { Set(Result::kNumber).d = value; }
  void ReturnNull() { Set(Result::kNull); }
  void ReturnText(std::string text) {
    Set(Result::kText);
    result_texts_.assign(1, std::move(text));
  }
  void ReturnTexts(std::vector<std::string> texts) {
    Set(Result::kTexts);
    result_texts_ = std::move(texts);
  }
  // New objects over what the body made or opened, which they own from then
  // on. One that cannot be made for want of memory stops the script.
  void ReturnImage(ImageHandle image) { Set(Result::kImage).image = image; }
  void ReturnSurface(int32_t width, int32_t height) {
    Set(Result::kSurface).i = width;
    result_height_ = height;
  }
  void ReturnFile(SaveFile* file) { Set(Result::kFile).file = file; }
  void ReturnMenu() { Set(Result::kMenu); }

  void Stop() { ending_ = Ending::kStop; }
  void Continue() { ending_ = Ending::kContinue; }

  // For the adapter: filling in the arguments, reading the result.
  const LibraryFunction& Function() const { return function_; }
  void SetInt(unsigned i, int32_t value) { slots_[i].i = value; }
  void SetNumber(unsigned i, double value) { slots_[i].d = value; }
  void SetColor(unsigned i, RGBA value) { slots_[i].c = value; }
  void SetBool(unsigned i, bool value) { slots_[i].b = value; }
  void SetNull(unsigned i) { nulls_ |= static_cast<uint8_t>(1u << i); }
  // The text of argument i, the n-th text argument, for the adapter to fill.
  std::string& TextSlot(unsigned i, unsigned n) {
    slots_[i].text = static_cast<uint8_t>(n);
    return texts_[n];
  }
  void SetChars(const TextChars& chars) { chars_ = &chars; }
  Result ResultKind() const { return result_; }
  Ending HowItEnds() const { return ending_; }
  int32_t ResultInt() const { return value_.i; }
  bool ResultBool() const { return value_.b; }
  double ResultNumber() const { return value_.d; }
  ImageHandle ResultImage() const { return value_.image; }
  SaveFile* ResultFile() const { return value_.file; }
  int32_t ResultHeight() const { return result_height_; }
  const std::string& ResultText() const { return result_texts_.front(); }
  const std::vector<std::string>& ResultTexts() const { return result_texts_; }

 private:
  union Slot {
    int32_t i;
    double d;
    RGBA c;
    bool b;
    uint8_t text;
  };
  union Value {
    int32_t i;
    bool b;
    double d;
    ImageHandle image;
    SaveFile* file;
  };

  Value& Set(Result kind) {
    result_ = kind;
    return value_;
  }

  const LibraryFunction& function_;
  ScriptContext& script_;
  EngineInterface& engine_;
  EngineAdditions* additions_;
  Slot slots_[kMaxArguments];
  std::string texts_[kMaxTexts];
  uint8_t nulls_ = 0;
  const TextChars* chars_ = nullptr;
  Result result_ = Result::kUndefined;
  Ending ending_ = Ending::kUnlessError;
  Value value_;  // read only as the result's kind says
  int32_t result_height_ = 0;
  std::vector<std::string> result_texts_;  // one for a kText result
};

}  // namespace talvon::library
