// The script function library as data: each function's and each method's
// entry (its name, the kinds of its arguments, its declared arity, what it is
// called on), the object types and objects that hold methods, and the call a
// body works on. Nothing here knows the JavaScript engine: an engine's adapter
// (LibraryAdapter.cpp for SpiderMonkey) checks the argument count, converts
// the arguments by their kinds into a Call, finds the object a method is
// called on, runs the body and hands the Call's result back to the script.
// Bodies that need the engine itself (a callback to keep, any value as it
// is) are marked raw, and each engine's adapter has its own of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ConfigFile.h"
#include "platform/FramePacer.h"
#include "platform/VideoDriverInterface.h"

namespace talvon {

class EngineAdditions;
class EngineInterface;
struct Platform;

// Frame pacing of SetFrameRate and FlipScreen, kept per script so that the
// game script and a map script pace their own frames.
struct FramePacing {
  explicit FramePacing(host::Clock& clock) : frames(clock) {}

  bool frameOnTime = true;  // the frame being composed will be presented: gated drawing draws
  FramePacer frames;        // rate 0: no pacing
};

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
  kBoolOrTrue,  // true when undefined or left out, else ToBoolean
  kSaveText,    // the string form as a save file keeps it, every character (ValueToSaveText)
  kSaveValue,   // typed as a save file keeps it (SaveType), its string form kept as kSaveText
  kValue,       // left as it is, for a raw body to read
};

// How a kSaveValue argument is typed: an integer of the script's 31 bits, a
// boolean, another number, or anything else, by its string form.
enum class SaveType : uint8_t { kInteger, kBoolean, kNumber, kText };

// What a method is called on: the object of a library type whose data the
// body works on. kNone for a function, and for the methods of an object on
// the global (console), which work on no data.
enum class Receiver : uint8_t { kNone, kImage, kSurface, kFile, kMenu };
constexpr unsigned kObjectTypeCount = 4;

constexpr unsigned kMaxArguments = 6;
// A function takes at most this many kText, kTextOrNull, kSaveText and
// kSaveValue arguments, and at most one kChars argument.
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
  uint8_t required = 0;  // the checked minimum: fewer end the script (ArgumentCountMessage)
  uint16_t arity = 0;    // the declared argument count (the function's length)
  int8_t chars_at = -1;  // the kChars argument's index, if it has one
  // Older scripts call the functions that make objects with `new`, which the
  // engine they were written for allowed on every native function.
  bool constructible = false;
  // A method's object type; the body runs only when called on an object of
  // it, else the call does nothing and gives undefined.
  Receiver receiver = Receiver::kNone;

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

// A table of the entries, as long as the list: one declared longer or
// shorter does not compile.
template <size_t N>
constexpr std::array<LibraryFunction, N> Table(const LibraryFunction (&entries)[N]) {
  std::array<LibraryFunction, N> table{};
  for (size_t i = 0; i < N; ++i) table[i] = entries[i];
  return table;
}

// The methods of one object type, each marked with its receiver.
template <Receiver kReceiver, size_t N>
constexpr std::array<LibraryFunction, N> Methods(const LibraryFunction (&entries)[N]) {
  std::array<LibraryFunction, N> methods = Table(entries);
  for (LibraryFunction& method : methods) method.receiver = kReceiver;
  return methods;
}

// The script host an object was made on, as its type's release sees it.
class ObjectHost {
 public:
  // Whether a script made for the engine is still on the host. Once none is,
  // the engine has taken back what it lent its scripts (its save files).
  virtual bool HasScriptOf(const EngineInterface& engine) const = 0;
  // The platform the host's scripts use (the screen whose driver made an
  // image).
  virtual Platform& GetPlatform() const = 0;

 protected:
  ~ObjectHost() = default;
};

// An object type of the library (its objects made by functions, its methods
// on a prototype they share) or an object on the global holding methods.
struct LibraryObject {
  // The type's class name, as String(object) shows it ("[object NAME]"); or
  // the global's property.
  const char* name;
  Receiver receiver;  // kNone for an object on the global
  const LibraryFunction* methods;
  uint8_t method_count;
  // An object type's: frees an object's data, when the object is collected
  // or could not be made.
  void (*release)(void* data, const ObjectHost& host) = nullptr;
  bool enumerable = false;  // whether its methods show among its properties

  const LibraryFunction* begin() const { return methods; }
  const LibraryFunction* end() const { return methods + method_count; }
};

template <size_t N>
constexpr LibraryObject ObjectType(const char* name, Receiver receiver, const std::array<LibraryFunction, N>& methods,
                                   void (*release)(void*, const ObjectHost&)) {
  return LibraryObject{name, receiver, methods.data(), static_cast<uint8_t>(N), release, false};
}
template <size_t N>
constexpr LibraryObject GlobalObject(const char* name, const std::array<LibraryFunction, N>& methods, bool enumerable) {
  return LibraryObject{name, Receiver::kNone, methods.data(), static_cast<uint8_t>(N), nullptr, enumerable};
}

// Up to N values made in place one after another as they are needed, and
// destroyed with the whole: a call pays only for the texts it has.
template <typename T, unsigned N>
class FixedSlots {
 public:
  FixedSlots() = default;
  ~FixedSlots() {
    for (unsigned i = made_; i > 0; --i) (*this)[i - 1].~T();
  }
  FixedSlots(const FixedSlots&) = delete;
  FixedSlots& operator=(const FixedSlots&) = delete;

  // The next value, made empty; at most N are.
  T& Make() { return *::new (static_cast<void*>(storage_ + sizeof(T) * made_++)) T(); }
  // The one value, made on first use.
  T& First() { return made_ ? (*this)[0] : Make(); }
  T& operator[](unsigned i) { return *std::launder(reinterpret_cast<T*>(storage_ + sizeof(T) * i)); }
  const T& operator[](unsigned i) const { return *std::launder(reinterpret_cast<const T*>(storage_ + sizeof(T) * i)); }
  unsigned Count() const { return made_; }

 private:
  alignas(T) unsigned char storage_[sizeof(T) * N];
  uint8_t made_ = 0;
};

// What a call reaches of the script that made it, served by the engine's
// adapter. The pacing, which drawing reads at every call, the game engine the
// script was made for and the platform it runs on are at hand.
class Caller {
 public:
  FramePacing& Pacing() const { return pacing_; }
  EngineInterface& Engine() const { return engine_; }
  EngineAdditions* Additions() const { return additions_; }
  // The platform's parts (files, screen, input, the clock) the script uses.
  Platform& GetPlatform() const { return platform_; }
  // Milliseconds on the game's clock since the script was made.
  virtual double Now() = 0;
  // Cancels the script's timer or animation frame of the id; any other
  // number is ignored.
  virtual void ClearTimer(double id) = 0;
  virtual void CancelAnimationFrame(double id) = 0;

 protected:
  Caller(FramePacing& pacing, EngineInterface& engine, EngineAdditions* additions, Platform& platform)
      : pacing_(pacing), engine_(engine), additions_(additions), platform_(platform) {}
  ~Caller() = default;

 private:
  FramePacing& pacing_;
  EngineInterface& engine_;
  EngineAdditions* additions_;
  Platform& platform_;
};

// One call of a library function or method: its converted arguments, read
// by index, the data of the object a method is called on, and its result. A
// body that sets no result returns undefined; the script continues unless it
// has recorded an error (perhaps while the body ran, by a script the engine
// called back), unless the body says Stop or Continue.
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
    kSaveText,
    kTexts,
    kObject,
  };
  enum class Ending : uint8_t { kUnlessError, kStop, kContinue, kOutOfMemory };

  Call(const LibraryFunction& function, Caller& caller) : function_(function), caller_(caller) {}

  const char* Name() const { return function_.name; }
  int32_t Int(unsigned i) const { return slots_[i].i; }
  double Number(unsigned i) const { return slots_[i].d; }
  const std::string& Text(unsigned i) const { return texts_[slots_[i].text].bytes; }
  bool IsNull(unsigned i) const { return nulls_ >> i & 1; }  // of a kTextOrNull argument
  RGBA Color(unsigned i) const { return slots_[i].c; }
  bool Bool(unsigned i) const { return slots_[i].b; }
  const TextChars& Chars() const { return *chars_; }  // the kChars argument
  // A kSaveText argument, or a kSaveValue one of SaveType::kText.
  const ConfigText& SaveText(unsigned i) const { return texts_[slots_[i].text]; }
  // How a kSaveValue argument is typed; its value is read as Int, Bool,
  // Number or SaveText by that.
  SaveType TypeOf(unsigned i) const { return types_[i]; }
  // A method's object's data, which the body may change; never null.
  template <typename T>
  T* This() const {
    return static_cast<T*>(receiver_);
  }

  // The calling script: its frame pacing, its game engine and that
  // engine's additions (null for an engine without them).
  FramePacing& Pacing() const { return caller_.Pacing(); }
  EngineInterface& Engine() const { return caller_.Engine(); }
  EngineAdditions* Additions() const { return caller_.Additions(); }
  Caller& Script() const { return caller_; }

  // An integer as the script sees integers: 31 bits, signed.
  void ReturnInt(int32_t value) { Set(Result::kInt31).i = value; }
  // All 32 bits, for the one result that would turn negative at 31.
  void ReturnWholeInt(int32_t value) { Set(Result::kInt32).i = value; }
  void ReturnBool(bool value) { Set(Result::kBool).b = value; }
  void ReturnNumber(double value) { Set(Result::kNumber).d = value; }
  void ReturnNull() { Set(Result::kNull); }
  void ReturnText(std::string text) {
    Set(Result::kText);
    result_text_.First() = ConfigText{std::move(text), false};
  }
  // Text as a save file keeps it, read back as the string it was.
  void ReturnSaveText(ConfigText text) {
    Set(Result::kSaveText);
    result_text_.First() = std::move(text);
  }
  void ReturnTexts(std::vector<std::string> texts) {
    Set(Result::kTexts);
    result_texts_.First() = std::move(texts);
  }
  // A new object of the type over the data (which may be null), which it
  // owns from then on, with the bytes of memory the data holds. One that
  // cannot be made for want of memory stops the script, the data released.
  void ReturnObject(Receiver type, void* data, size_t bytes) {
    Set(Result::kObject).object = data;
    object_type_ = type;
    object_bytes_ = bytes;
  }

  void Stop() { ending_ = Ending::kStop; }
  void Continue() { ending_ = Ending::kContinue; }
  // Stops the script as the engine does when its memory runs out.
  void StopOutOfMemory() { ending_ = Ending::kOutOfMemory; }

  // For the adapter: filling in the arguments, reading the result.
  const LibraryFunction& Function() const { return function_; }
  void SetInt(unsigned i, int32_t value) { slots_[i].i = value; }
  void SetNumber(unsigned i, double value) { slots_[i].d = value; }
  void SetColor(unsigned i, RGBA value) { slots_[i].c = value; }
  void SetBool(unsigned i, bool value) { slots_[i].b = value; }
  void SetNull(unsigned i) { nulls_ |= static_cast<uint8_t>(1u << i); }
  void SetType(unsigned i, SaveType type) { types_[i] = type; }
  // The text of argument i, for the adapter to fill.
  ConfigText& TextSlot(unsigned i) {
    slots_[i].text = static_cast<uint8_t>(texts_.Count());
    return texts_.Make();
  }
  void SetChars(const TextChars& chars) { chars_ = &chars; }
  void SetReceiver(void* data) { receiver_ = data; }
  Result ResultKind() const { return result_; }
  Ending HowItEnds() const { return ending_; }
  int32_t ResultInt() const { return value_.i; }
  bool ResultBool() const { return value_.b; }
  double ResultNumber() const { return value_.d; }
  void* ResultObject() const { return value_.object; }
  Receiver ResultType() const { return object_type_; }
  size_t ResultBytes() const { return object_bytes_; }
  const ConfigText& ResultText() const { return result_text_[0]; }
  const std::vector<std::string>& ResultTexts() const { return result_texts_[0]; }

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
    void* object;
  };

  Value& Set(Result kind) {
    result_ = kind;
    return value_;
  }

  const LibraryFunction& function_;
  Caller& caller_;
  uint8_t nulls_ = 0;
  Result result_ = Result::kUndefined;
  Ending ending_ = Ending::kUnlessError;
  // Set before they are read: the arguments as the kinds say, the rest as
  // the result's kind or the entry's receiver says.
  Slot slots_[kMaxArguments];
  SaveType types_[kMaxArguments];
  Receiver object_type_;
  void* receiver_;
  const TextChars* chars_;
  Value value_;
  size_t object_bytes_;
  FixedSlots<ConfigText, kMaxTexts> texts_;
  FixedSlots<ConfigText, 1> result_text_;                 // a kText or kSaveText result
  FixedSlots<std::vector<std::string>, 1> result_texts_;  // a kTexts result
};

}  // namespace talvon::library
