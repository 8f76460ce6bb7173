// The navigation keys of the main screen. The key reader runs
// HandleNavigationKey inside the read of whatever input is waiting; the keys
// move through the cards only while the menu bar waits (inMainMenu), so that
// the search field and the menus get their Home, Up, PgUp, End, Down and PgDn.

#include "config/config_reader.h"
#include "config/index_defs.h"
#include "flow/clipboard_export.h"
#include "flow/current_card.h"
#include "flow/main_menu.h"
#include "index/index_file.h"
#include "screen/colours.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/video.h"

namespace {

constexpr uint8_t kCtrlF1 = CtrlFunctionKey(1);

KeySet NavigationKeys() {
  return KeysOf({kKeyHome, kKeyUp, kKeyPgUp, kKeyEnd, kKeyDown, kKeyPgDn, kCtrlF1});
}

void PaintCursorRow(uint8_t attribute) {
  currentAttribute = attribute;
  PaintAttribute(1, cursorRow, 80);
}

// Without a list area (it would start at row 24 or lower) a page is one card:
// cursorRow does not move there, so stepping until it reaches the top or
// bottom row of the area would run through every card to the end.
void PageUp(int rows) {
  if (!ListAreaShown()) {
    StepBack();
    return;
  }
  if (cursorRow > listTop) {
    while (cursorRow > listTop) {
      if (!StepBack()) break;
    }
  } else {
    StepAtEdge(false, rows - 1);
  }
}

void PageDown(int rows) {
  if (!ListAreaShown()) {
    StepForward();
    return;
  }
  if (cursorRow >= 25) {
    StepAtEdge(true, rows - 1);
  } else {
    while (cursorRow < 25) {
      if (!StepForward()) break;
    }
  }
}

void MoveByKey(uint8_t key) {
  int rows = 26 - listTop;
  switch (key) {
    case kKeyHome:
      if (StepBack()) {
        mainCursor.SeekToFirst();
        RedrawMainScreen(true);
      }
      break;
    case kKeyUp:
      StepBack();
      break;
    case kKeyPgUp:
      PageUp(rows);
      break;
    case kKeyEnd:
      if (StepForward()) {
        mainCursor.SeekToLast();
        RedrawMainScreen(true);
      }
      break;
    case kKeyDown:
      StepForward();
      break;
    case kKeyPgDn:
      PageDown(rows);
      break;
    default:
      break;
  }
}

}  // namespace

void HandleNavigationKey() {
  if (lastKey != 0) return;
  uint8_t key = lastExtKey;
  if (key == kCtrlF1) {
    if (KeyWaiting()) {
      ReadKeyCode();
      if (lastKey == '1') {
        SwitchToShell();
        // WP-Shell's Escape reaches the menu that waits; else the key is used up.
        if (lastKey != kKeyEscape) {
          lastKey = 0;
          lastExtKey = kKeyConsumed;
        }
      }
    } else if (inMainMenu) {
      lastKey = 'W';
      lastExtKey = 0;
    }
    return;
  }
  if (!inMainMenu) return;
  RefreshIndex(mainCursor, true);
  if (indexChanged) {
    indexChanged = false;
    RedrawMainScreen(false);
  }
  if (ListAreaShown()) PaintCursorRow(normalColour);
  MoveByKey(key);
  mainCursor.SetOk(true);
  if (ListAreaShown()) PaintCursorRow(reverseColour);
  if (!listView) ShowStatusTexts();
  UseNormalColour();
  lastKey = 0;
  lastExtKey = kKeyConsumed;
}

void InstallNavigationKeys() {
  AddHotExtKeys(NavigationKeys());
  SetHotKeyProc(HandleNavigationKey);
}

void RemoveNavigationKeys() {
  RemoveHotExtKeys(NavigationKeys());
  ClearHotKeyProc();
}
