/*
 * Compiles game scripts without running them and lists the file names, drawn texts, definitions
 * and imports found in their source. The constructor sets up one global and evaluates the walker,
 * a JavaScript function, in it; Scan then reads a file, compiles it, hands its text to the walker
 * and turns the JSON that comes back into a ScriptScan. The context, global and walker are shared
 * by all scans, so Scan may be called only when IsReady is true.
 */
#include "tools/talvon-tool/ScriptScanner.h"

#include <js/CompilationAndEvaluation.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GlobalObject.h>
#include <js/SourceText.h>
#include <jsapi.h>
#include <nlohmann/json.hpp>

#include "script/FunctionLibrary.h"
#include "script/Library.h"
#include "script/ScriptEngine.h"
#include "script/ScriptSource.h"
#include "script/ScriptValues.h"

namespace talvon::tool {

namespace {

const JSClass kScannerGlobal = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// Walks the syntax tree of the text for calls of the given functions whose
// first argument is a string literal, and collects the names the top level
// defines: in a classic script its function declarations, variables, and
// assignments to names or to this.NAME; in a module what it exports. Both
// define what they assign to globalThis.NAME. A module's imports (and the
// modules it exports from) are collected with their lines. Only this code
// runs; the game's never does.
const char kWalkerSource[] = R"((function (text, module, loaders, texts) {
  var ast = Reflect.parse(text, {loc: true, target: module ? "module" : "script"});
  var names = [], definitions = [], drawn = [], imports = [];
  function literal(node) {
    if (node && node.type === "Literal" && typeof node.value === "string") return node.value;
    if (node && node.type === "TemplateLiteral" && node.elements.length === 1 &&
        node.elements[0].type === "Literal") return node.elements[0].value;
    return null;
  }
  function visit(node) {
    if (Array.isArray(node)) { for (var i = 0; i < node.length; ++i) visit(node[i]); return; }
    if (!node || typeof node !== "object" || typeof node.type !== "string") return;
    if ((node.type === "CallExpression" || node.type === "NewExpression") && node.callee.type === "Identifier" &&
        loaders.indexOf(node.callee.name) >= 0 && node.arguments.length > 0) {
      var name = literal(node.arguments[0]);
      if (name !== null) names.push([node.callee.name, name, node.loc.start.line]);
    }
    if (node.type === "CallExpression" && node.callee.type === "Identifier" &&
        Object.prototype.hasOwnProperty.call(texts, node.callee.name)) {
      var drawnText = literal(node.arguments[texts[node.callee.name]]);
      if (drawnText !== null) drawn.push([node.callee.name, drawnText, node.loc.start.line]);
    }
    for (var key in node) if (key !== "loc") visit(node[key]);
  }
  function isGlobal(node) {
    return node.type === "ThisExpression" ? !module : node.type === "Identifier" && node.name === "globalThis";
  }
  function define(target) {
    if (target.type === "Identifier") definitions.push(target.name);
    else if (target.type === "MemberExpression" && !target.computed && isGlobal(target.object))
      definitions.push(target.property.name);
  }
  function declare(statement) {
    if (statement.type === "FunctionDeclaration") define(statement.id);
    else if (statement.type === "VariableDeclaration") statement.declarations.forEach(function (d) { define(d.id); });
  }
  function request(statement) {
    if (statement.moduleRequest) imports.push(["import", statement.moduleRequest.source.value, statement.loc.start.line]);
  }
  function exports(statement) {
    request(statement);
    if (statement.isDefault) definitions.push("default");
    else if (statement.declaration) declare(statement.declaration);
    (statement.specifiers || []).forEach(function (s) { if (s.name) definitions.push(s.name.name); });
  }
  ast.body.forEach(function (statement) {
    if (statement.type === "ImportDeclaration") request(statement);
    else if (statement.type === "ExportDeclaration") exports(statement);
    else if (!module) declare(statement);
    var assigned = statement.type === "ExpressionStatement" && statement.expression.type === "AssignmentExpression";
    if (assigned && (!module || statement.expression.left.type === "MemberExpression")) define(statement.expression.left);
  });
  visit(ast);
  return JSON.stringify({names: names, definitions: definitions, drawn: drawn, imports: imports});
}))";

// The pending exception's message and line, taken off the context.
void TakeError(JSContext* cx, std::string& message, int& line) {
  // Set first, so that the early returns below leave a usable message. They leave line as the
  // caller had it, which is 0 in Scan.
  message = "an error without a message";
  JS::ExceptionStack exception(cx);
  if (!JS::StealPendingExceptionStack(cx, &exception)) {
    JS_ClearPendingException(cx);
    return;
  }
  JS::ErrorReportBuilder builder(cx);
  // NoSideEffects keeps the report from running script code, such as the toString of a thrown
  // object.
  if (!builder.init(cx, exception, JS::ErrorReportBuilder::NoSideEffects)) {
    JS_ClearPendingException(cx);
    return;
  }
  if (const char* text = builder.toStringResult().c_str()) message = Utf8ToText(text);
  line = static_cast<int>(builder.report()->lineno);
}

// The script's text as a string, decoded as the runtime decodes it.
JSString* SourceString(JSContext* cx, const std::string& bytes) {
  // Other bytes become the characters of the same number: byte 0xE9 gives U+00E9. The result is
  // null when the string can't be made, which Scan checks.
  if (IsUtf8Source(bytes)) return JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(bytes.data(), bytes.size()));
  return JS_NewStringCopyN(cx, bytes.data(), bytes.size());
}

// Each call or import arrives as [function, text, line]. File names and import specifiers are
// converted with Utf8ToText, but drawn texts stay UTF-8, as ScriptScan promises. Definitions go
// into a set, so a name assigned several times counts once.
void ReadWalk(const std::string& json, ScriptScan& scan) {
  const nlohmann::json walk = nlohmann::json::parse(json);
  for (const auto& call : walk["names"]) {
    scan.names.push_back(
        {call[0].get<std::string>(), Utf8ToText(call[1].get<std::string>().c_str()), call[2].get<int>()});
  }
  for (const auto& name : walk["definitions"]) scan.definitions.insert(name.get<std::string>());
  for (const auto& call : walk["drawn"]) {
    scan.drawn.push_back({call[0].get<std::string>(), call[1].get<std::string>(), call[2].get<int>()});
  }
  for (const auto& import : walk["imports"]) {
    scan.imports.push_back(
        {import[0].get<std::string>(), Utf8ToText(import[1].get<std::string>().c_str()), import[2].get<int>()});
  }
}

}  // namespace

struct ScriptScanner::Engine {
  explicit Engine(Platform& platform) : host(platform) {}
  ScriptHost host;  // first: its context outlives the roots below
  // Null until the constructor has finished its whole setup; IsReady tests just this.
  JSContext* cx = nullptr;
  // Persistent roots, because the engine lives on the heap and the global and the walker must
  // survive garbage collection between scans.
  JS::PersistentRootedObject global;
  JS::PersistentRootedValue walker;
};

// Each failed step returns early with engine_->cx still null, which leaves an object that can be
// destroyed but not used for scans.
ScriptScanner::ScriptScanner(Platform& platform, const std::vector<std::string>& loaders)
    : files_(platform.files), engine_(new Engine(platform)) {
  JSContext* cx = engine_->host.Context();
  if (!cx) return;
  JS::RootedObject global(
      cx, JS_NewGlobalObject(cx, &kScannerGlobal, nullptr, JS::FireOnNewGlobalHook, ScriptRealmOptions()));
  if (!global) return;
  JSAutoRealm realm(cx, global);
  std::string list;
  // The names are pasted between quotes without escaping, so they must contain no quote or
  // backslash. Two loaders A and B give "A", "B", the inside of the walker's array.
  for (const std::string& name : loaders) list += (list.empty() ? "\"" : ", \"") + name + "\"";
  // The functions that draw text, and which of their arguments is the text.
  std::string texts;
  // Builds an object literal from function name to argument index. With an index of 2 the walker
  // looks for the literal in node.arguments[2], so chars_at must count the arguments from 0 as the
  // script passes them.
  for (const library::Body body : {library::ScriptDrawText, library::ScriptDrawTextBox}) {
    const LibraryFunction& function = library::EntryFor(body);
    texts += (texts.empty() ? "{" : ", ") + std::string(function.name) + ": " + std::to_string(function.chars_at);
  }
  texts += "}";
  // Evaluating this runs only the outer function, which returns a function of (text, module) with
  // both lists already bound. Scan therefore passes just two arguments.
  const std::string source = "(function (walk) { return function (text, module) { return walk(text, module, [" + list +
                             "], " + texts + "); }; })(" + kWalkerSource + ")";
  JS::CompileOptions options(cx);
  options.setFileAndLine("talvon-tool check", 1);
  JS::SourceText<mozilla::Utf8Unit> text;
  JS::RootedValue walker(cx);
  // The standard classes come first, since Reflect.parse is added to the Reflect object among
  // them. The source is borrowed, not copied, so the string must live until Evaluate returns.
  if (!JS::InitRealmStandardClasses(cx) || !JS_InitReflectParse(cx, global) ||
      !text.init(cx, source.data(), source.size(), JS::SourceOwnership::Borrowed) ||
      !JS::Evaluate(cx, options, text, &walker)) {
    JS_ClearPendingException(cx);
    return;
  }
  // Stored only now that the walker exists, so a non-null cx means that the global and walker are
  // usable too.
  engine_->cx = cx;
  engine_->global.init(cx, global);
  engine_->walker.init(cx, walker);
}

// Defined here because unique_ptr can delete an Engine only where that type is complete.
ScriptScanner::~ScriptScanner() = default;

bool ScriptScanner::IsReady() const { return engine_->cx != nullptr; }

// There are three ways to fail. An unreadable file gives an error without a line, a script that
// doesn't compile gives the error and its line, and a failed walk gives an error although compiled
// is true. Callers must therefore look at error even when compiled is set.
ScriptScan ScriptScanner::Scan(const std::string& path, bool module) {
  ScriptScan scan;
  std::string bytes;
  if (!ReadScriptFile(files_, path, bytes, scan.error)) return scan;
  JSContext* cx = engine_->cx;
  // Compiling and calling the walker both need a current realm; this one is left again when Scan
  // returns.
  JSAutoRealm realm(cx, engine_->global);
  // Only success matters, so the compiled script is dropped without being executed. Compiling
  // before the walk makes syntax errors come from the runtime's own compile functions rather than
  // from Reflect.parse.
  const bool compiled =
      module ? CompileModuleText(cx, path, bytes) != nullptr : CompileScriptText(cx, path, bytes) != nullptr;
  if (!compiled) {
    TakeError(cx, scan.error, scan.error_line);
    return scan;
  }
  scan.compiled = true;
  JS::RootedValueArray<2> args(cx);
  JS::RootedValue result(cx);
  JSString* text = SourceString(cx, bytes);
  // If the string could not be made, the argument stays undefined and the test below stops before
  // the walker is called.
  if (text) args[0].setString(text);
  args[1].setBoolean(module);
  if (!text || !JS_CallFunctionValue(cx, engine_->global, engine_->walker, args, &result) || !result.isString()) {
    TakeError(cx, scan.error, scan.error_line);
    scan.error = "can't be searched for the file names it loads: " + scan.error;
    return scan;
  }
  JS::RootedString json(cx, result.toString());
  JS::UniqueChars utf8 = JS_EncodeStringToUTF8(cx, json);
  if (utf8) ReadWalk(utf8.get(), scan);
  return scan;
}

}  // namespace talvon::tool
