/*
 * Holds JavaScript source text and a table of named constants for the scripts' globals. The Color
 * source is a plain declaration, while the repeatable-run source is a function expression that
 * changes nothing until it is called with a seed and a clock function. A script that had already
 * kept the old Math.random or Date would go on using it, so that call belongs before any game
 * script. A zero seed is replaced, because xorshift would stay at 0 for ever; seed 1 steps to
 * 270369, and dividing by 2^32 gives about 0.000063, always below 1.
 */
#include "script/ScriptConstants.h"

namespace talvon {

// The loose comparison makes a missing, undefined or null alpha 255, while an alpha of 0 stays 0.
// The channels are stored as given, with no clamping or rounding.
const char kColorFunctionSource[] =
    "function Color(r, g, b, a) {"
    "  if (a == undefined) a = 255;"
    "  return { red: r, green: g, blue: b, alpha: a };"
    "}";

// A recorded or replayed run must draw the same random numbers each time:
// Math.random becomes a fixed-seed xorshift generator. Date stays the
// engine's own class (its prototype, its methods, instanceof and subclasses
// work as ever); only the constructor called with no arguments, Date() and
// Date.now read the game's clock.
const char kRepeatableRunSource[] = R"JS((function (seed, clock) {
  "use strict";
  let s = (seed >>> 0) || 0x2545F491;
  Math.random = function random() {
    s ^= s << 13; s ^= s >>> 17; s ^= s << 5;
    return (s >>> 0) / 4294967296;
  };
  const EngineDate = Date;
  const GameDate = function Date(...values) {
    if (new.target === undefined) return new EngineDate(clock()).toString();
    return Reflect.construct(EngineDate, values.length === 0 ? [clock()] : values, new.target);
  };
  Object.defineProperty(GameDate, "length", { value: 7 });
  Object.defineProperty(GameDate, "prototype", { value: EngineDate.prototype, writable: false });
  for (const name of ["parse", "UTC"]) {
    Object.defineProperty(GameDate, name, { value: EngineDate[name], writable: true, configurable: true });
  }
  Object.defineProperty(GameDate, "now", { value: function now() { return clock(); }, writable: true, configurable: true });
  Object.defineProperty(EngineDate.prototype, "constructor", { value: GameDate, writable: true, configurable: true });
  Object.defineProperty(globalThis, "Date", { value: GameDate, writable: true, configurable: true });
}))JS";

// Values are source text, not numbers: the colour entries are calls, so Color must be defined
// before they are evaluated. The size has to follow the list, here 11 colours and 77 keys; one
// entry too many does not compile, but one too few leaves an empty entry at the end. Key numbers
// run from 1 to 77 without a gap, so 0 is no key's number.
const std::array<ScriptConstant, 88> kScriptConstants = {{
    {"Black", "Color(0, 0, 0)"},
    {"DarkGrey", "Color(63, 63, 63)"},
    {"Grey", "Color(127, 127, 127)"},
    {"LightGrey", "Color(191, 191, 191)"},
    {"White", "Color(255, 255, 255)"},
    {"Red", "Color(255, 0, 0)"},
    {"Green", "Color(0, 255, 0)"},
    {"Blue", "Color(0, 0, 255)"},
    {"Cyan", "Color(0, 255, 255)"},
    {"Magenta", "Color(255, 0, 255)"},
    {"Yellow", "Color(255, 255, 0)"},
    {"KEY_ESCAPE", "1"},
    {"KEY_F1", "2"},
    {"KEY_F2", "3"},
    {"KEY_F3", "4"},
    {"KEY_F4", "5"},
    {"KEY_F5", "6"},
    {"KEY_F6", "7"},
    {"KEY_F7", "8"},
    {"KEY_F8", "9"},
    {"KEY_F9", "10"},
    {"KEY_F10", "11"},
    {"KEY_F11", "12"},
    {"KEY_F12", "13"},
    {"KEY_TILDE", "14"},
    {"KEY_0", "15"},
    {"KEY_1", "16"},
    {"KEY_2", "17"},
    {"KEY_3", "18"},
    {"KEY_4", "19"},
    {"KEY_5", "20"},
    {"KEY_6", "21"},
    {"KEY_7", "22"},
    {"KEY_8", "23"},
    {"KEY_9", "24"},
    {"KEY_MINUS", "25"},
    {"KEY_EQUALS", "26"},
    {"KEY_BACKSPACE", "27"},
    {"KEY_TAB", "28"},
    {"KEY_A", "29"},
    {"KEY_B", "30"},
    {"KEY_C", "31"},
    {"KEY_D", "32"},
    {"KEY_E", "33"},
    {"KEY_F", "34"},
    {"KEY_G", "35"},
    {"KEY_H", "36"},
    {"KEY_I", "37"},
    {"KEY_J", "38"},
    {"KEY_K", "39"},
    {"KEY_L", "40"},
    {"KEY_M", "41"},
    {"KEY_N", "42"},
    {"KEY_O", "43"},
    {"KEY_P", "44"},
    {"KEY_Q", "45"},
    {"KEY_R", "46"},
    {"KEY_S", "47"},
    {"KEY_T", "48"},
    {"KEY_U", "49"},
    {"KEY_V", "50"},
    {"KEY_W", "51"},
    {"KEY_X", "52"},
    {"KEY_Y", "53"},
    {"KEY_Z", "54"},
    {"KEY_SHIFT", "55"},
    {"KEY_CTRL", "56"},
    {"KEY_ALT", "57"},
    {"KEY_SPACE", "58"},
    {"KEY_OPENBRACE", "59"},
    {"KEY_CLOSEBRACE", "60"},
    {"KEY_SEMICOLON", "61"},
    {"KEY_APOSTROPHE", "62"},
    {"KEY_COMMA", "63"},
    {"KEY_PERIOD", "64"},
    {"KEY_SLASH", "65"},
    {"KEY_BACKSLASH", "66"},
    {"KEY_ENTER", "67"},
    {"KEY_INSERT", "68"},
    {"KEY_DELETE", "69"},
    {"KEY_HOME", "70"},
    {"KEY_END", "71"},
    {"KEY_PAGEUP", "72"},
    {"KEY_PAGEDOWN", "73"},
    {"KEY_UP", "74"},
    {"KEY_RIGHT", "75"},
    {"KEY_DOWN", "76"},
    {"KEY_LEFT", "77"},
}};

}  // namespace talvon
