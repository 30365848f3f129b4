/*
 * Turns the bytes of a script or text file into a compiled script, a module or a script string.
 * IsUtf8Source picks the reading in each case: UTF-8 goes to the engine as it is, and other text
 * is first widened to one 16-bit character per byte.
 */
#include "script/ScriptSource.h"

#include <string>

#include <js/CompilationAndEvaluation.h>
#include <js/Modules.h>
#include <js/SourceText.h>
#include <js/String.h>
#include <mozilla/Utf8.h>

#include "script/ScriptValues.h"

namespace talvon {

namespace {

// The cast to unsigned char matters where char is signed: byte 0xE9 becomes U+00E9, where a plain
// copy would give U+FFE9.
std::u16string WidenBytes(const std::string& bytes) {
  std::u16string chars(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) chars[i] = static_cast<unsigned char>(bytes[i]);
  return chars;
}

// compile(cx, options, source) with the text as UTF-8 or as 8-bit text.
template <typename Compiled, typename Compile>
Compiled* CompileText(JSContext* cx, const std::string& path, const std::string& bytes, Compile compile) {
  JS::CompileOptions options(cx);
  options.setFileAndLine(path.c_str(), 1);
  if (IsUtf8Source(bytes)) {
    JS::SourceText<mozilla::Utf8Unit> source;
    // The source borrows the text without copying it, so bytes, like chars below, has to live
    // until compile returns.
    if (!source.init(cx, bytes.data(), bytes.size(), JS::SourceOwnership::Borrowed)) return nullptr;
    return compile(cx, options, source);
  }
  const std::u16string chars = WidenBytes(bytes);
  JS::SourceText<char16_t> source;
  if (!source.init(cx, chars.data(), chars.size(), JS::SourceOwnership::Borrowed)) return nullptr;
  return compile(cx, options, source);
}

}  // namespace

JSScript* CompileScriptText(JSContext* cx, const std::string& path, const std::string& bytes) {
  return CompileText<JSScript>(cx, path, bytes, [](JSContext* cx, const JS::CompileOptions& options, auto& source) {
    return JS::Compile(cx, options, source);
  });
}

JSObject* CompileModuleText(JSContext* cx, const std::string& path, const std::string& bytes) {
  return CompileText<JSObject>(cx, path, bytes, [](JSContext* cx, const JS::CompileOptions& options, auto& source) {
    return JS::CompileModule(cx, options, source);
  });
}

bool SourceTextToValue(JSContext* cx, const std::string& bytes, JS::MutableHandleValue out) {
  size_t skip = 0;
  JSString* string = nullptr;
  if (IsUtf8Source(bytes)) {
    // The bytes EF BB BF 7B 7D give the string "{}": 3 are skipped and 2 are left. JSON.parse
    // would reject the mark. Text shorter than three bytes simply compares unequal.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) skip = 3;  // the byte-order mark is no character
    string = JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(bytes.data() + skip, bytes.size() - skip));
  } else {
    const std::u16string chars = WidenBytes(bytes);
    string = JS_NewUCStringCopyN(cx, chars.data(), chars.size());
  }
  if (!string) return false;
  out.setString(string);
  return true;
}

}  // namespace talvon
