#include "screen/keyboard.h"

#include <string>

#include "host/console.h"
#include "screen/line_editor.h"
#include "screen/text_utils.h"

uint8_t lastKey = 0;
uint8_t lastExtKey = 0;
uint8_t lastScanCode = 0;
bool upcaseKeys = false;
host::CodePage entryCodePage = host::kCp437;

KeySet cancelKeys;
KeySet cancelExtKeys;
KeySet acceptKeys;
KeySet acceptExtKeys;
KeySet hotExtKeys;
KeySet rejectedKeys;

namespace {
KeyProcedure hotKeyProc;
// The bytes of a typed character still to come, after its first.
std::string pendingBytes;

// The bytes a key types in entryCodePage: ch itself for a key not typed as
// text; nothing for a character the page lacks.
std::string KeyBytes(const host::KeyPress& key) {
  if (key.typed == 0) return std::string(1, static_cast<char>(key.ch));
  std::string bytes;
  if (entryCodePage == host::kCp437) {
    if (key.ch != 0) bytes += static_cast<char>(key.ch);
  } else {
    host::EncodeInCodePage(entryCodePage, key.typed, bytes);
  }
  return bytes;
}

// The next key that arrives in entryCodePage. With onlyWaiting it stops at a
// key that does not arrive when no other is waiting, giving an empty key
// (ch 0, ext 0) rather than waiting for one.
host::KeyPress NextKey(bool onlyWaiting) {
  if (!pendingBytes.empty()) {
    host::KeyPress key{static_cast<uint8_t>(pendingBytes.front())};
    pendingBytes.erase(0, 1);
    return key;
  }
  for (;;) {
    host::KeyPress key = host::TheConsole().ReadKey();
    if (key.typed == 0) return key;
    std::string bytes = KeyBytes(key);
    if (!bytes.empty()) {
      pendingBytes = bytes.substr(1);
      return host::KeyPress{static_cast<uint8_t>(bytes[0]), 0, key.scan};
    }
    if (onlyWaiting && !host::TheConsole().KeyWaiting()) return host::KeyPress{};
  }
}

void TakeKey(bool onlyWaiting) {
  host::KeyPress key = NextKey(onlyWaiting);
  lastKey = key.ch;
  lastExtKey = key.ch == 0 ? key.ext : 0;
  lastScanCode = key.scan;
  if (upcaseKeys) lastKey = UpperChar(lastKey);
  if (lastKey == 0 && hotExtKeys[lastExtKey] && hotKeyProc) {
    KeyProcedure procedure = hotKeyProc;  // the procedure may replace itself
    procedure();
  }
}

}  // namespace

KeySet KeysOf(std::initializer_list<int> codes) {
  KeySet set;
  for (int code : codes)
    if (code >= 0 && code < 256) set.set(static_cast<size_t>(code));
  return set;
}

void ReadKeyCode() { TakeKey(false); }

void ReadKeyUpper() {
  ReadKeyCode();
  lastKey = UpperChar(lastKey);
}

void KeypadAsArrows() {
  bool keypadChar =
      lastKey == '+' || lastKey == '-' || lastKey == '.' || (lastKey >= '0' && lastKey <= '9');
  if (keypadChar && lastScanCode > 70) {
    lastKey = 0;
    lastExtKey = lastScanCode;
  }
}

bool IsCancelKey() { return cancelKeys[lastKey] || (lastKey == 0 && cancelExtKeys[lastExtKey]); }

bool PollCancel() {
  if (!KeyWaiting()) return false;
  TakeKey(true);
  return IsCancelKey();
}

bool KeyWaiting() { return !pendingBytes.empty() || host::TheConsole().KeyWaiting(); }

void AddHotExtKeys(const KeySet& keys) { hotExtKeys |= keys; }
void RemoveHotExtKeys(const KeySet& keys) { hotExtKeys &= ~keys; }
void SetHotKeyProc(KeyProcedure procedure) { hotKeyProc = std::move(procedure); }
void ClearHotKeyProc() { hotKeyProc = nullptr; }
void AddCancelExtKeys(const KeySet& keys) { cancelExtKeys |= keys; }
void RemoveCancelExtKeys(const KeySet& keys) { cancelExtKeys &= ~keys; }
void AddAcceptKeys(const KeySet& keys) { acceptKeys |= keys; }
void RemoveAcceptKeys(const KeySet& keys) { acceptKeys &= ~keys; }
void AddAcceptExtKeys(const KeySet& keys) { acceptExtKeys |= keys; }
void RemoveAcceptExtKeys(const KeySet& keys) { acceptExtKeys &= ~keys; }

void InitKeyboard() {
  lastKey = 0;
  lastExtKey = 0;
  lastScanCode = 0;
  upcaseKeys = false;
  entryCodePage = host::kCp437;
  pendingBytes.clear();
  cancelKeys = KeysOf({27});
  cancelExtKeys = KeysOf({59});
  acceptKeys = KeysOf({10, 13});
  acceptExtKeys.reset();
  hotExtKeys.reset();
  rejectedKeys = KeysOf({7, 9, 10, 13});
  hotKeyProc = nullptr;
  InitLineEditor();
}
