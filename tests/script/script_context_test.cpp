/*
 * Loads script sources into contexts and checks what the engine gets from them: globals that last
 * between calls, functions called by name, and errors that end the game with a text. Load leaves
 * its verdict in loaded_, CallFunction enters the script, and EvalText reads its state back as
 * text. A script error does not make a load fail: it is recorded in the context, and its text
 * becomes the engine's ending message. A recorded error stays and is passed on by later calls, so
 * a test that needs a context without one loads another script.
 */
#include "ScriptTest.h"

namespace talvon::test {
namespace {

using ScriptContextTest = ScriptTest;

TEST_F(ScriptContextTest, SyntaxErrorOnFirstLineEndsTheGameWithItsText) {
  ScriptContextPtr script = Load("x = ;\nvar y = 1;\n");
  EXPECT_TRUE(loaded_);
  // The text is built from the file, the line, a blank line, the message and the source line, each
  // of the last two ended by a newline.
  EXPECT_EQ(engine_.ending.Message(), "Script error in '" + PathOf("main.js") +
                                          "', line: 1\n\nSyntaxError: expected expression, got ';'\n"
                                          "x = ;\n");
  // A script that did not compile leaves no global, so there is nothing to look a function up in
  // and the call returns false.
  EXPECT_EQ(script->Global(), nullptr);
  EXPECT_FALSE(script->CallFunction("game"));
}

TEST_F(ScriptContextTest, RuntimeErrorOfTheTopLevelHasFileAndLine) {
  ScriptContextPtr script = Load("var a = 1;\n\nnotDefined();\n");
  EXPECT_TRUE(loaded_);
  EXPECT_EQ(script->Error().fileName, PathOf("main.js"));
  EXPECT_EQ(script->Error().lineNumber, 3);
  EXPECT_EQ(script->Error().message, "ReferenceError: notDefined is not defined");
  EXPECT_EQ(engine_.ending.Message(), script->BuildErrorText());
}

TEST_F(ScriptContextTest, MissingFileIsARecordedError) {
  ScriptContextPtr script = ScriptContext::Create(scripts_, engine_);
  EXPECT_TRUE(script->LoadScript(PathOf("absent.js")));
  EXPECT_EQ(engine_.ending.Message(), "Script error in '" + PathOf("absent.js") + "', line: 0\n\n" + "can't open " +
                                          PathOf("absent.js") + ": No such file or directory\n\n");
}

TEST_F(ScriptContextTest, APipeInPlaceOfTheScriptIsRefusedNotWaitedOn) {
  const std::string pipe = PathOf("pipe.js");
  // Opening a pipe for reading normally blocks until a writer comes, and none does here. That
  // LoadScript returns at all is therefore part of the check.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ScriptContextPtr script = ScriptContext::Create(scripts_, engine_);
  EXPECT_TRUE(script->LoadScript(pipe));
  EXPECT_EQ(engine_.ending.Message(),
            "Script error in '" + pipe + "', line: 0\n\ncan't open " + pipe + ": not a regular file\n\n");
}

TEST_F(ScriptContextTest, LoadedScriptKeepsItsGlobalsForCalls) {
  ScriptContextPtr script = Load("var count = 0;\nfunction game() { count += 2; }\n");
  ASSERT_TRUE(loaded_);
  EXPECT_TRUE(script->CallFunction("game"));
  EXPECT_TRUE(script->CallFunction("game"));
  EXPECT_EQ(EvalText(*script, "count"), "4");
  EXPECT_EQ(engine_.exitMessageCount, 0);
}

TEST_F(ScriptContextTest, OnlyDefinedFunctionsAreCalled) {
  ScriptContextPtr script = Load("var game;\nvar notFunction = 5;\n");
  ASSERT_TRUE(loaded_);
  // A variable without a value and a name never declared are treated alike: false, and no error.
  // That lets a script leave a function out.
  EXPECT_FALSE(script->CallFunction("game"));
  EXPECT_FALSE(script->CallFunction("neverDeclared"));
  EXPECT_FALSE(script->HasError());
  EXPECT_EQ(engine_.exitMessageCount, 0);

  // A value that is there but cannot be called is still tried. The result is true although the
  // call failed, so true does not mean success.
  EXPECT_TRUE(script->CallFunction("notFunction"));
  EXPECT_EQ(script->Error().message, "TypeError: 5 is not a function");
}

TEST_F(ScriptContextTest, FirstErrorWinsAndIsPassedOnByEveryLaterCall) {
  ScriptContextPtr script = Load(
      "function first() { null.x; }\n"
      "function second() { throw new Error('second'); }\n"
      "function fine() {}\n");
  ASSERT_TRUE(loaded_);
  EXPECT_TRUE(script->CallFunction("first"));
  const std::string firstText = engine_.ending.Message();
  EXPECT_NE(firstText.find("line: 1\n\nTypeError: can't access property \"x\" of null"), std::string::npos)
      << firstText;
  EXPECT_TRUE(script->CallFunction("second"));
  EXPECT_TRUE(script->CallFunction("fine"));
  EXPECT_EQ(engine_.ending.Message(), firstText);
  // One message for each of the three calls: fine throws nothing itself, yet it hands on the error
  // of first.
  EXPECT_EQ(engine_.exitMessageCount, 3);
}

TEST_F(ScriptContextTest, RaiseErrorReplacesARecordedError) {
  ScriptContextPtr script = ScriptContext::Create(scripts_, engine_);
  script->ReportScriptError({"first", "a.js", 3, "source", ""});
  // Ignored, because an error is already recorded.
  script->ReportScriptError({"second", "b.js", 4, "", ""});
  EXPECT_EQ(script->BuildErrorText(), "Script error in 'a.js', line: 3\n\nfirst\nsource\n");
  // Unlike a report, this overwrites what is recorded. File, line and source are emptied as well,
  // so nothing of a.js is left in the text.
  script->RaiseError("raised");
  EXPECT_EQ(script->BuildErrorText(), "Script error in '', line: 0\n\nraised\n\n");
}

TEST_F(ScriptContextTest, WarningsAreNotErrors) {
  // Code after a return and a stray semicolon are odd but valid, so they may not end the game.
  ScriptContextPtr script = Load("function game() { return 1; 2; }\nvar unused = 1;;\n");
  EXPECT_TRUE(loaded_);
  EXPECT_TRUE(script->CallFunction("game"));
  EXPECT_FALSE(script->HasError());
  EXPECT_EQ(engine_.exitMessageCount, 0);
}

TEST_F(ScriptContextTest, ColorAndConstantsAreDefined) {
  ScriptContextPtr script = Load("");
  ASSERT_TRUE(loaded_);
  // The key values run on without gaps, so the ends of a run stand for the whole: KEY_0 to KEY_9
  // is 15 to 24, and KEY_A to KEY_Z is 29 to 54. A key put in or left out would shift the far end.
  // Color without a fourth argument is opaque.
  const std::pair<const char*, const char*> cases[] = {
      {"DarkGrey.red", "63"},
      {"White.alpha", "255"},
      {"Yellow.blue", "0"},
      {"Magenta.green", "0"},
      {"KEY_ESCAPE", "1"},
      {"KEY_F12", "13"},
      {"KEY_TILDE", "14"},
      {"KEY_0", "15"},
      {"KEY_9", "24"},
      {"KEY_A", "29"},
      {"KEY_Z", "54"},
      {"KEY_SHIFT", "55"},
      {"KEY_ENTER", "67"},
      {"KEY_LEFT", "77"},
      {"Color(1, 2, 3).alpha", "255"},
      {"Color(1, 2, 3, 4).alpha", "4"},
  };
  for (const auto& [expression, value] : cases) {
    EXPECT_EQ(EvalText(*script, expression), value) << expression;
  }
}

TEST_F(ScriptContextTest, ContextsShareNoGlobals) {
  // The constants are ordinary variables that a script may overwrite, so each context needs its
  // own set.
  ScriptContextPtr game = Load("KEY_ENTER = 5;\nvar shared = 'game';\n", "game.js");
  ScriptContextPtr map = Load("var own = 1;\n", "map.js");
  ASSERT_TRUE(loaded_);
  EXPECT_EQ(EvalText(*game, "KEY_ENTER"), "5");
  EXPECT_EQ(EvalText(*map, "KEY_ENTER"), "67");
  EXPECT_EQ(EvalText(*map, "typeof shared"), "undefined");
  EXPECT_EQ(EvalText(*game, "typeof own"), "undefined");
}

// Scripts of two engines on one host: each script's functions, its error
// and the host's record of the last one follow the engine it was made for.
TEST_F(ScriptContextTest, EachScriptActsOnTheEngineItWasMadeFor) {
  // Declared before the script made for it, so it is destroyed after that script.
  FakeEngine other;
  ScriptContextPtr mine = Load("function game() { ChangeMusic('a.mid'); }\n");
  ScriptContextPtr theirs = LoadFor(other, "function game() { ChangeMusic('b.mid'); notDefined(); }\n", "other.js");
  EXPECT_TRUE(mine->CallFunction("game"));
  EXPECT_TRUE(theirs->CallFunction("game"));
  EXPECT_EQ(engine_.calls, std::vector<std::string>{"ChangeMusic(a.mid)"});
  EXPECT_EQ(other.calls, std::vector<std::string>{"ChangeMusic(b.mid)"});
  EXPECT_FALSE(engine_.ending.IsRequested());
  EXPECT_EQ(other.ending.Message(), theirs->BuildErrorText());
  // The host keeps one record for all its scripts. Only theirs failed, so the text has to be that
  // script's.
  ASSERT_NE(scripts_.LastFailure(), nullptr);
  EXPECT_EQ(scripts_.LastFailure()->text, theirs->BuildErrorText());
}

TEST_F(ScriptContextTest, LibraryFunctionsAreDefinedInOrderWithTheirArities) {
  // Each entry is a name and the function's length. The string serves twice: without the lengths
  // it gives the names to look for, and whole it is the expected result. A missing, moved or
  // changed function therefore fails the test, but one that is added and not listed here is
  // filtered out unnoticed.
  const std::string library =
      "Exit/0 ExitMessage/1 ChangeMusic/1 PlaySound/1 GetTime/0 Delay/1 AnyKeyPressed/0 KeyPressed/1 "
      "GetMouseX/0 GetMouseY/0 MouseButtonPressed/1 ClearKeyQueue/0 KeysLeft/0 GetKey/0 FlipScreen/0 "
      "SetClippingRectangle/4 ApplyColorMask/1 SetFrameRate/1 GetFrameRate/0 GetScreenWidth/0 "
      "GetScreenHeight/0 ClearScreen/0 LoadImage/1 GrabImage/4 SetFont/1 SetTextColor/1 DrawText/3 "
      "DrawTextBox/6 SetWindowStyle/1 DrawWindow/4 StringWidth/1 FadeIn/1 FadeOut/1 MapEngine/0 "
      "ChangeMap/1 GetTile/3 SetTile/4 SetColorMask/2 AddFrameHook/2 RemoveFrameHook/1 ClearParty/0 "
      "AddPartyCharacter/1 SetDoodadFrame/1 SetDoodadObstructive/1 CreateSurface/2 PlayAnimation/1 "
      "OpenFile/1 Menu/0";
  ScriptContextPtr script = Load("");
  ASSERT_TRUE(loaded_);
  // The global's own functions among those names, in the order they were defined.
  EXPECT_EQ(
      EvalText(*script, "var names = '" + library +
                            "'.replace(/\\/\\d/g, '').split(' ');"
                            "Object.getOwnPropertyNames(this)"
                            ".filter(function (k) { return names.indexOf(k) >= 0 && typeof this[k] == 'function' })"
                            ".map(function (k) { return k + '/' + this[k].length }).join(' ')"),
      library);
}

TEST_F(ScriptContextTest, TooFewArgumentsStopTheScriptUncatchably) {
  ScriptContextPtr script = Load(
      "var reached = 'no';\n"
      "function game() {\n"
      "  try { SetTile(1, 2); } catch (e) { reached = 'catch'; } finally { reached = 'finally'; }\n"
      "  reached = 'after';\n"
      "}\n");
  ASSERT_TRUE(loaded_);
  EXPECT_TRUE(script->CallFunction("game"));
  EXPECT_EQ(engine_.ending.Message(),
            "Script error in '', line: 0\n\n"
            "SetTile called with less than 4 parameters\n\n");
  // Neither catch nor finally ran, nor the line after them. The context can still be evaluated
  // after such a stop.
  EXPECT_EQ(EvalText(*script, "reached"), "no");
}

TEST_F(ScriptContextTest, StopInTheTopLevelWithoutErrorFailsTheLoad) {
  ScriptContextPtr script = Load("ExitMessage('stopped at the top');\n");
  // A stop that leaves no error recorded is what turns the load false, where a script error would
  // leave it true.
  EXPECT_FALSE(loaded_);
  EXPECT_FALSE(script->HasError());
  EXPECT_EQ(engine_.ending.Message(), "stopped at the top");
}

TEST_F(ScriptContextTest, ScriptFilesAreEightBitText) {
  // The bytes e9 and ff in this order are not valid UTF-8, so a decoder for it would reject or
  // replace them.
  ScriptContextPtr script = Load("var s = '\xe9\xff';\nfunction game() { x = ; }\xe9\xff\n");
  // The syntax error's source line comes back byte for byte.
  EXPECT_EQ(script->Error().sourceLine, "function game() { x = ; }\xe9\xff");
  script = Load("var s = 'caf\xe9\xff';\nvar wide = '\\u20ac';\n");
  ASSERT_TRUE(loaded_);
  // One character for each byte: three letters, then e9 as 233 and ff as 255.
  EXPECT_EQ(EvalText(*script, "s.length + ' ' + s.charCodeAt(3) + ' ' + s.charCodeAt(4)"), "5 233 255");
  EXPECT_EQ(EvalText(*script, "s"), "caf\xe9\xff");
  // Joined with a character beyond 8 bits, the string is stored wider: its
  // 8-bit characters still come back as themselves, the euro sign as its
  // Windows-1252 byte.
  EXPECT_EQ(EvalText(*script, "wide + s"),
            "\x80"
            "caf\xe9\xff");
}

}  // namespace
}  // namespace talvon::test
