#pragma once
// Key codes as the PC BIOS keyboard service delivers them: plain keys by
// their character, extended keys (lastKey 0) by their second code.

#include <cstdint>

// Plain keys with a fixed role.
inline constexpr uint8_t kKeyBackspace = 8;
inline constexpr uint8_t kKeyTab = 9;
inline constexpr uint8_t kKeyCtrlEnter = 10;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEscape = 27;
inline constexpr uint8_t kKeySpace = 32;
inline constexpr uint8_t kKeyCtrlBackspace = 127;

// Extended codes.
inline constexpr uint8_t kKeyShiftTab = 15;
inline constexpr uint8_t kKeyF1 = 59;
inline constexpr uint8_t kKeyHome = 71;
inline constexpr uint8_t kKeyUp = 72;
inline constexpr uint8_t kKeyPgUp = 73;
inline constexpr uint8_t kKeyLeft = 75;
inline constexpr uint8_t kKeyRight = 77;
inline constexpr uint8_t kKeyEnd = 79;
inline constexpr uint8_t kKeyDown = 80;
inline constexpr uint8_t kKeyPgDn = 81;
inline constexpr uint8_t kKeyIns = 82;
inline constexpr uint8_t kKeyDel = 83;
inline constexpr uint8_t kKeyCtrlLeft = 115;
inline constexpr uint8_t kKeyCtrlRight = 116;
inline constexpr uint8_t kKeyCtrlEnd = 117;
// lastExtKey of a key the hot-key procedure has consumed (lastKey 0).
inline constexpr uint8_t kKeyConsumed = 255;

// F1-F10 (n 1..10) plain, with Shift, Ctrl and Alt; Alt with a digit key
// (digit 1..9, 0 for the key 0).
constexpr uint8_t FunctionKey(int n) { return static_cast<uint8_t>(58 + n); }
constexpr uint8_t ShiftFunctionKey(int n) { return static_cast<uint8_t>(83 + n); }
constexpr uint8_t CtrlFunctionKey(int n) { return static_cast<uint8_t>(93 + n); }
constexpr uint8_t AltFunctionKey(int n) { return static_cast<uint8_t>(103 + n); }
constexpr uint8_t AltDigitKey(int digit) {
  return static_cast<uint8_t>(digit == 0 ? 129 : 119 + digit);
}
