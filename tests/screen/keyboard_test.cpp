#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/key_codes.h"
#include "support/fake_console.h"

namespace {

class KeyboardTest : public FakeConsoleTest {};

TEST_F(KeyboardTest, ReadKeyCodeKeepsTheLastKey) {
  struct Case {
    host::KeyPress key;
    bool upcase;
    uint8_t lastKey, lastExtKey, lastScanCode;
  } cases[] = {
      {{'a', 0, 30}, false, 'a', 0, 30},   {{'a', 0, 30}, true, 'A', 0, 30},
      {{0x89, 0, 18}, true, 0x89, 0, 18},  // only a-z are upper-cased
      {{0, kKeyF1, 59}, false, 0, 59, 59}, {{0, AltDigitKey(3), 4}, true, 0, 122, 4},
      {{13, 0, 28}, false, 13, 0, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.ch * 1000 + c.key.ext);
    upcaseKeys = c.upcase;
    console().Push(c.key);
    ReadKeyCode();
    EXPECT_EQ(lastKey, c.lastKey);
    EXPECT_EQ(lastExtKey, c.lastExtKey);
    EXPECT_EQ(lastScanCode, c.lastScanCode);
  }
  console().PushKey('q');
  ReadKeyUpper();
  EXPECT_EQ(lastKey, 'Q');
}

TEST_F(KeyboardTest, KeyCodesAreTheBiosOnes) {
  EXPECT_EQ(FunctionKey(1), 59);
  EXPECT_EQ(FunctionKey(10), 68);
  EXPECT_EQ(ShiftFunctionKey(1), 84);
  EXPECT_EQ(CtrlFunctionKey(10), 103);
  EXPECT_EQ(AltFunctionKey(1), 104);
  EXPECT_EQ(AltDigitKey(1), 120);
  EXPECT_EQ(AltDigitKey(0), 129);
}

TEST_F(KeyboardTest, HotKeyProcedureRunsInsideTheReadForHotKeysOnly) {
  int calls = 0;
  SetHotKeyProc([&] {
    ++calls;
    EXPECT_EQ(lastExtKey, CtrlFunctionKey(1));
    lastKey = 0;
    lastExtKey = kKeyConsumed;
  });
  AddHotExtKeys(KeysOf({CtrlFunctionKey(1)}));
  console().PushExt(CtrlFunctionKey(1));
  console().PushExt(kKeyUp);
  console().PushKey(CtrlFunctionKey(1));  // a plain key of the same code is no hot key
  ReadKeyCode();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(lastExtKey, kKeyConsumed);
  ReadKeyCode();
  ReadKeyCode();
  EXPECT_EQ(calls, 1);

  RemoveHotExtKeys(KeysOf({CtrlFunctionKey(1)}));
  console().PushExt(CtrlFunctionKey(1));
  ReadKeyCode();
  EXPECT_EQ(calls, 1);
  AddHotExtKeys(KeysOf({CtrlFunctionKey(1)}));
  ClearHotKeyProc();
  console().PushExt(CtrlFunctionKey(1));
  ReadKeyCode();  // no procedure: the key is delivered as it is
  EXPECT_EQ(lastExtKey, CtrlFunctionKey(1));
}

TEST_F(KeyboardTest, KeypadAsArrows) {
  struct Case {
    host::KeyPress key;
    uint8_t lastKey, lastExtKey;
  } cases[] = {
      {{'8', 0, 72}, 0, kKeyUp},  // keypad 8 with NumLock on
      {{'8', 0, 9}, '8', 0},      // the 8 of the top row
      {{'+', 0, 78}, 0, 78},
      {{'-', 0, 74}, 0, 74},
      {{'.', 0, 83}, 0, kKeyDel},
      {{'7', 0, 71}, 0, kKeyHome},
      {{'5', 0, 70}, '5', 0},  // scan code 70 is not above 70
      {{'a', 0, 72}, 'a', 0},  // not a keypad character
      {{0, kKeyDown, 80}, 0, kKeyDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.ch * 1000 + c.key.scan);
    console().Push(c.key);
    ReadKeyCode();
    KeypadAsArrows();
    EXPECT_EQ(lastKey, c.lastKey);
    EXPECT_EQ(lastExtKey, c.lastExtKey);
  }
}

TEST_F(KeyboardTest, CancelKeysAndPolling) {
  struct Case {
    host::KeyPress key;
    bool cancel;
  } cases[] = {
      {{27, 0, 1}, true},           {{0, kKeyF1, 59}, true},
      {{13, 0, 28}, false},         {{0, FunctionKey(7), 65}, false},
      {{0, kKeyEscape, 27}, false},  // an extended 27 is no Escape
  };
  for (const Case& c : cases) {
    console().Push(c.key);
    EXPECT_EQ(PollCancel(), c.cancel);
    EXPECT_TRUE(console().keys.empty());
  }
  EXPECT_FALSE(PollCancel());  // nothing waiting: nothing read
  EXPECT_EQ(console().keysRead, 5);

  AddCancelExtKeys(KeysOf({FunctionKey(7)}));
  console().PushExt(FunctionKey(7));
  EXPECT_TRUE(KeyWaiting());
  EXPECT_TRUE(PollCancel());
  RemoveCancelExtKeys(KeysOf({FunctionKey(7), kKeyF1}));
  console().PushExt(kKeyF1);
  EXPECT_FALSE(PollCancel());
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, TypedCharactersArriveInTheEntryCodePage) {
  // Each typed character as a key script gives it: its CP437 code (0 where
  // CP437 lacks it) and the character itself.
  const host::KeyPress oSlash{0, 0, 0, U'\u00D8'}, eAcute{0x82, 0, 0, U'\u00E9'};
  struct Case {
    const char* label;
    host::CodePage page;
    std::vector<host::KeyPress> typed;
    std::vector<uint8_t> keys;  // lastKey of each key read
  } cases[] = {
      {"CP437 drops what it lacks", host::kCp437, {oSlash, {'R', 0, 19}}, {'R'}},
      {"CP437 takes its own code", host::kCp437, {eAcute}, {0x82}},
      {"CP850", 850, {oSlash, eAcute}, {0x9D, 0x82}},
      {"CP1252", 1252, {oSlash, eAcute}, {0xD8, 0xE9}},
      {"UTF-8: one key a byte", host::kUtf8, {oSlash, {'R', 0, 19}}, {0xC3, 0x98, 'R'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    entryCodePage = c.page;
    for (const host::KeyPress& key : c.typed) console().Push(key);
    for (uint8_t expected : c.keys) {
      EXPECT_TRUE(KeyWaiting());
      ReadKeyCode();
      EXPECT_EQ(lastKey, expected);
    }
    EXPECT_FALSE(KeyWaiting());
  }
  // A poll that meets only a character the page lacks reads it and waits
  // for nothing more.
  entryCodePage = host::kCp437;
  console().Push(oSlash);
  EXPECT_FALSE(PollCancel());
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, StartStateOfTheSets) {
  AddAcceptKeys(KeysOf({' '}));
  AddAcceptExtKeys(KeysOf({kKeyDown}));
  upcaseKeys = true;
  InitKeyboard();
  EXPECT_EQ(cancelKeys, KeysOf({27}));
  EXPECT_EQ(cancelExtKeys, KeysOf({59}));
  EXPECT_EQ(acceptKeys, KeysOf({10, 13}));
  EXPECT_TRUE(acceptExtKeys.none());
  EXPECT_TRUE(hotExtKeys.none());
  EXPECT_EQ(rejectedKeys, KeysOf({7, 9, 10, 13}));
  EXPECT_FALSE(upcaseKeys);

  AddAcceptKeys(KeysOf({' ', 300, -1}));  // codes outside 0-255 are left out
  EXPECT_EQ(acceptKeys.count(), 3u);
  RemoveAcceptKeys(KeysOf({10}));
  EXPECT_EQ(acceptKeys, KeysOf({13, ' '}));
  AddAcceptExtKeys(KeysOf({kKeyDown, kKeyUp}));
  RemoveAcceptExtKeys(KeysOf({kKeyUp}));
  EXPECT_EQ(acceptExtKeys, KeysOf({kKeyDown}));
}

}  // namespace
