/*
 * Turns an SDL key into a virtual-key code in two steps: the character the layout gives decides
 * for letters and digits, and a table indexed by scancode decides for the rest. The table is built
 * at compile time from kKeys and a few ranges, and is never changed afterwards.
 */
#include "platform/host/KeyMap.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <array>

namespace talvon::host {
namespace {

// One key of the table. vk must fit in an unsigned char, and two scancodes may share one, as both
// Shift keys share 16.
struct Row {
  SDL_Scancode scancode;
  int vk;
};

// Keys by position (scancode); letters, digits and function keys run in step
// and are filled by ranges.
constexpr Row kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 27},        {SDL_SCANCODE_GRAVE, 192},       {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_EQUALS, 187},       {SDL_SCANCODE_BACKSPACE, 8},     {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_LSHIFT, 16},        {SDL_SCANCODE_RSHIFT, 16},       {SDL_SCANCODE_LCTRL, 17},
    {SDL_SCANCODE_RCTRL, 17},         {SDL_SCANCODE_LALT, 18},         {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_SPACE, 32},         {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_SEMICOLON, 186},    {SDL_SCANCODE_APOSTROPHE, 222},  {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_PERIOD, 190},       {SDL_SCANCODE_SLASH, 191},       {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RETURN, 13},        {SDL_SCANCODE_INSERT, 45},       {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_HOME, 36},          {SDL_SCANCODE_END, 35},          {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},      {SDL_SCANCODE_UP, 38},           {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},          {SDL_SCANCODE_LEFT, 37},         {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_KP_DIVIDE, 111},   {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_MINUS, 109},     {SDL_SCANCODE_KP_PLUS, 107},     {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_KP_PERIOD, 110},    {SDL_SCANCODE_KP_0, 96},         {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},          {SDL_SCANCODE_KP_3, 99},         {SDL_SCANCODE_KP_4, 100},
    {SDL_SCANCODE_KP_5, 101},         {SDL_SCANCODE_KP_6, 102},        {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},         {SDL_SCANCODE_KP_9, 105},        {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_SCROLLLOCK, 145},   {SDL_SCANCODE_APPLICATION, 93},
};

// Entries start at 0, which is what VirtualKeyFromKey returns for an unknown key, so a scancode
// left out here needs no further handling.
constexpr std::array<unsigned char, SDL_NUM_SCANCODES> BuildTable() {
  std::array<unsigned char, SDL_NUM_SCANCODES> table{};
  // Letters and digits by position, for layouts whose keys give other characters.
  for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = static_cast<unsigned char>('A' + i);
  // Set apart because SDL numbers the digit row 1 to 9 and then 0; a single run from 0 would put
  // '1' on the scancode after it, which is Return.
  table[SDL_SCANCODE_0] = '0';
  for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_1 + i] = static_cast<unsigned char>('1' + i);
  // F1 gives 112 and F12 gives 123; F4 comes to 115, which is kVkF4.
  for (int i = 0; i < 12; ++i) table[SDL_SCANCODE_F1 + i] = static_cast<unsigned char>(112 + i);
  for (const Row& row : kKeys) table[row.scancode] = static_cast<unsigned char>(row.vk);
  return table;
}

constexpr std::array<unsigned char, SDL_NUM_SCANCODES> kTable = BuildTable();

}  // namespace

// On a French layout the key in the Q position sends 'a' and gives 65 ('A'), while the unshifted 1
// key sends '&', matches neither range, and gets '1' from its scancode.
int VirtualKeyFromKey(int key, int scancode) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  // SDL's digit keycodes are the ASCII codes 48 to 57, the same as the virtual keys. Keypad digits
  // have other keycodes and reach the table, so keypad 1 gives 97.
  if (key >= SDLK_0 && key <= SDLK_9) return key;
  return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? kTable[scancode] : 0;
}

}  // namespace talvon::host
