#pragma once
// Key presses as the PC BIOS keyboard service (INT 16h, function 0) returns
// them: the character, the extended code of a key without a character, and
// the scan code of the key on a US keyboard. Both the terminal decoder and
// the key script build their KeyPress values here, so a key means the same
// whichever way it arrives.

#include <cstdint>

#include "host/console.h"

namespace host {
namespace bios {

// Extended codes (the second code when ch is 0).
inline constexpr uint8_t kCtrl2 = 3;  // Ctrl+2 / Ctrl+@: the NUL character
inline constexpr uint8_t kShiftTab = 15;
inline constexpr uint8_t kF1 = 59;       // F1..F10 = 59..68
inline constexpr uint8_t kShiftF1 = 84;  // 84..93
inline constexpr uint8_t kCtrlF1 = 94;   // 94..103
inline constexpr uint8_t kAltF1 = 104;   // 104..113
inline constexpr uint8_t kAlt1 = 120;    // Alt+1..Alt+9, Alt+0 = 120..129
inline constexpr uint8_t kAltMinus = 130;
inline constexpr uint8_t kAltEquals = 131;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kIns = 82;
inline constexpr uint8_t kDel = 83;
inline constexpr uint8_t kCtrlLeft = 115;
inline constexpr uint8_t kCtrlRight = 116;
inline constexpr uint8_t kCtrlEnd = 117;
inline constexpr uint8_t kCtrlPgDn = 118;
inline constexpr uint8_t kCtrlHome = 119;
inline constexpr uint8_t kCtrlPgUp = 132;

// Scan codes of keys that also have a character.
inline constexpr uint8_t kScanEsc = 1;
inline constexpr uint8_t kScanBackspace = 14;
inline constexpr uint8_t kScanTab = 15;
inline constexpr uint8_t kScanEnter = 28;
inline constexpr uint8_t kScanSpace = 57;
inline constexpr uint8_t kScanKeypadStar = 55;
inline constexpr uint8_t kScanKeypadMinus = 74;
inline constexpr uint8_t kScanKeypadPlus = 78;
inline constexpr uint8_t kScanKeypadDot = 83;

// Plain characters with a fixed role.
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kCtrlEnter = 10;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;
inline constexpr uint8_t kCtrlBackspace = 127;

}  // namespace bios

// An extended key: ch 0, ext and scan both the extended code (as the BIOS
// reports every key of this kind).
constexpr KeyPress ExtendedKey(uint8_t ext) { return KeyPress{0, ext, ext}; }

// The scan code of the US-keyboard key that types ch (control characters:
// the key of their letter; 8 and 127 Backspace, 13 and 10 Enter); 0 for
// characters no key of the main block types.
uint8_t MainBlockScanCode(uint8_t ch);

// A character typed on the main block: ch with its scan code.
inline KeyPress CharacterKey(uint8_t ch) { return KeyPress{ch, 0, MainBlockScanCode(ch)}; }
// A character typed as text: ASCII as CharacterKey, any other with typed
// set (and ch its CP437 code, or 0).
KeyPress TypedKey(char32_t ch);

// The numeric keypad with NumLock on: digits 0-9, '.', '+', '-', '*', '/'
// with the scan code of their keypad key (keypad 8 is '8' with scan 72).
// Other characters give an empty KeyPress.
KeyPress KeypadKey(char c);

// Alt with a key of the main block: letters, digits, '-' and '='; the
// BIOS delivers no other Alt combination (ok is false then).
bool AltKey(uint8_t ch, KeyPress& key);

// F1..F10 (n = 1..10) with the modifiers held; Alt wins over Ctrl, Ctrl
// over Shift, as on a PC.
KeyPress FunctionKey(int n, bool shift, bool ctrl, bool alt);

inline bool operator==(const KeyPress& a, const KeyPress& b) {
  return a.ch == b.ch && a.ext == b.ext && a.scan == b.scan && a.typed == b.typed;
}

}  // namespace host
