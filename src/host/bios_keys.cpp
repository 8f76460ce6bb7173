#include "host/bios_keys.h"

#include <cstring>

#include "host/cp437.h"

namespace host {
namespace {

// Scan codes of the US main block, by the characters each key types
// unshifted and shifted.
struct KeyRow {
  uint8_t firstScan;
  const char* plain;
  const char* shifted;
};
constexpr KeyRow kRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

}  // namespace

uint8_t MainBlockScanCode(uint8_t ch) {
  switch (ch) {
    case bios::kEscape:
      return bios::kScanEsc;
    case bios::kBackspace:
    case bios::kCtrlBackspace:
      return bios::kScanBackspace;
    case bios::kTab:
      return bios::kScanTab;
    case bios::kEnter:
    case bios::kCtrlEnter:
      return bios::kScanEnter;
    case ' ':
      return bios::kScanSpace;
    case 0x1C:
      return MainBlockScanCode('\\');  // Ctrl+\ .
    case 0x1D:
      return MainBlockScanCode(']');
    case 0x1E:
      return MainBlockScanCode('6');  // Ctrl+^
    case 0x1F:
      return MainBlockScanCode('-');  // Ctrl+_
    default:
      break;
  }
  if (ch >= 1 && ch <= 26) return MainBlockScanCode(static_cast<uint8_t>('a' + ch - 1));
  if (ch == 0 || ch >= 128) return 0;
  for (const KeyRow& row : kRows) {
    if (const char* p = std::strchr(row.plain, ch))
      return static_cast<uint8_t>(row.firstScan + (p - row.plain));
    if (const char* p = std::strchr(row.shifted, ch))
      return static_cast<uint8_t>(row.firstScan + (p - row.shifted));
  }
  return 0;
}

KeyPress KeypadKey(char c) {
  // Keypad 7 8 9 / 4 5 6 / 1 2 3 / 0 . are scan codes 71..83 minus the two
  // grey keys '-' (74) and '+' (78).
  static constexpr uint8_t kDigitScan[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
  uint8_t ch = static_cast<uint8_t>(c);
  if (c >= '0' && c <= '9') return KeyPress{ch, 0, kDigitScan[c - '0']};
  switch (c) {
    case '.':
      return KeyPress{ch, 0, bios::kScanKeypadDot};
    case '+':
      return KeyPress{ch, 0, bios::kScanKeypadPlus};
    case '-':
      return KeyPress{ch, 0, bios::kScanKeypadMinus};
    case '*':
      return KeyPress{ch, 0, bios::kScanKeypadStar};
    case '/':
      return KeyPress{ch, 0, MainBlockScanCode('/')};
    default:
      return KeyPress{};
  }
}

bool AltKey(uint8_t ch, KeyPress& key) {
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<uint8_t>(ch - 'A' + 'a');
  if (ch >= 'a' && ch <= 'z') {
    key = ExtendedKey(MainBlockScanCode(ch));
    return true;
  }
  if (ch >= '1' && ch <= '9') {
    key = ExtendedKey(static_cast<uint8_t>(bios::kAlt1 + (ch - '1')));
    return true;
  }
  if (ch == '0') {
    key = ExtendedKey(bios::kAlt1 + 9);
    return true;
  }
  if (ch == '-') {
    key = ExtendedKey(bios::kAltMinus);
    return true;
  }
  if (ch == '=') {
    key = ExtendedKey(bios::kAltEquals);
    return true;
  }
  if (ch == ' ') {  // Alt+Space types a blank
    key = CharacterKey(' ');
    return true;
  }
  return false;
}

KeyPress FunctionKey(int n, bool shift, bool ctrl, bool alt) {
  uint8_t base = alt ? bios::kAltF1 : ctrl ? bios::kCtrlF1 : shift ? bios::kShiftF1 : bios::kF1;
  return ExtendedKey(static_cast<uint8_t>(base + n - 1));
}

KeyPress TypedKey(char32_t ch) {
  if (ch < 128) return CharacterKey(static_cast<uint8_t>(ch));
  uint8_t code = 0;
  if (!UnicodeToCp437(ch, code)) code = 0;
  return KeyPress{code, 0, 0, ch};
}

}  // namespace host
