#include "screen/keyboard.h"

#include "host/console.h"
#include "screen/line_editor.h"
#include "screen/text_utils.h"

uint8_t lastKey = 0;
uint8_t lastExtKey = 0;
uint8_t lastScanCode = 0;
bool upcaseKeys = false;

KeySet cancelKeys;
KeySet cancelExtKeys;
KeySet acceptKeys;
KeySet acceptExtKeys;
KeySet hotExtKeys;
KeySet rejectedKeys;

namespace {
KeyProcedure hotKeyProc;
}

KeySet KeysOf(std::initializer_list<int> codes) {
  KeySet set;
  for (int code : codes)
    if (code >= 0 && code < 256) set.set(static_cast<size_t>(code));
  return set;
}

void ReadKeyCode() {
  host::KeyPress key = host::TheConsole().ReadKey();
  lastKey = key.ch;
  lastExtKey = key.ch == 0 ? key.ext : 0;
  lastScanCode = key.scan;
  if (upcaseKeys) lastKey = UpperChar(lastKey);
  if (lastKey == 0 && hotExtKeys[lastExtKey] && hotKeyProc) {
    KeyProcedure procedure = hotKeyProc;  // the procedure may replace itself
    procedure();
  }
}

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
  ReadKeyCode();
  return IsCancelKey();
}

bool KeyWaiting() { return host::TheConsole().KeyWaiting(); }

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
  cancelKeys = KeysOf({27});
  cancelExtKeys = KeysOf({59});
  acceptKeys = KeysOf({10, 13});
  acceptExtKeys.reset();
  hotExtKeys.reset();
  rejectedKeys = KeysOf({7, 9, 10, 13});
  hotKeyProc = nullptr;
  InitLineEditor();
}
