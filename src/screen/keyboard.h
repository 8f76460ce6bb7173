#pragma once
// The one key reader of the program. It keeps the last key in globals, runs
// the hot-key procedure for registered extended keys, and classifies keys by
// the sets that end an input (accept) or throw it away (cancel).

#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "host/code_page.h"

// A set of 8-bit key codes.
using KeySet = std::bitset<256>;
KeySet KeysOf(std::initializer_list<int> codes);

// A procedure without arguments (hot-key procedure, edit hook).
using KeyProcedure = std::function<void()>;

extern uint8_t lastKey;       // character of the last key; 0 = extended key
extern uint8_t lastExtKey;    // its extended code; 255 = consumed by the hot-key procedure
extern uint8_t lastScanCode;  // hardware scan code of the last key
extern bool upcaseKeys;       // upper-case lastKey while reading

// The code page of a text being entered that is compared with a table's
// text (a search key): characters typed beyond ASCII arrive as its bytes (a
// character of several bytes as that many keys), one it lacks not at all,
// and the line editor and the rows beside it show their text in it. CP437,
// the program's own, otherwise.
extern host::CodePage entryCodePage;

extern KeySet cancelKeys;     // plain keys that cancel an input: {27}
extern KeySet cancelExtKeys;  // extended keys that cancel: {59 F1}
extern KeySet acceptKeys;     // plain keys that accept: {10, 13}
extern KeySet acceptExtKeys;  // extended keys that accept: {}
extern KeySet hotExtKeys;     // extended keys that run the hot-key procedure: {}
extern KeySet rejectedKeys;   // plain keys the editor refuses with a beep: {7, 9, 10, 13}

// Waits for a key and sets lastKey, lastExtKey and lastScanCode; when
// lastExtKey is a hot key the hot-key procedure runs before it returns.
void ReadKeyCode();
// ReadKeyCode, then lastKey upper-cased.
void ReadKeyUpper();
// A "+", "-", "." or digit from the numeric keypad (scan code above 70)
// becomes the extended key of its scan code (keypad 8 acts as Up).
void KeypadAsArrows();
// lastKey in cancelKeys or lastExtKey in cancelExtKeys.
bool IsCancelKey();
// False when no key is waiting; otherwise reads it and answers IsCancelKey.
bool PollCancel();
// True when a key is waiting; does not read it.
bool KeyWaiting();

void AddHotExtKeys(const KeySet& keys);
void RemoveHotExtKeys(const KeySet& keys);
void SetHotKeyProc(KeyProcedure procedure);
void ClearHotKeyProc();
void AddCancelExtKeys(const KeySet& keys);
void RemoveCancelExtKeys(const KeySet& keys);
void AddAcceptKeys(const KeySet& keys);
void RemoveAcceptKeys(const KeySet& keys);
void AddAcceptExtKeys(const KeySet& keys);
void RemoveAcceptExtKeys(const KeySet& keys);

// Keyboard start-up: key state 0, the sets at their defaults, no hot-key
// procedure. Also the reset tests call.
void InitKeyboard();
