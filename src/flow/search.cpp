#include "flow/search.h"

#include <vector>

#include "cards/table_slots.h"
#include "config/index_defs.h"
#include "flow/current_card.h"
#include "flow/main_menu.h"
#include "index/index_file.h"
#include "widgets/key_entry.h"
#include "screen/colours.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/lines.h"
#include "screen/menu_bar.h"
#include "screen/video.h"

namespace {

constexpr int kKeyRow = 14;

KeySet SearchExtKeys() {
  return KeysOf({FunctionKey(2), FunctionKey(7), kKeyShiftTab, FunctionKey(5)});
}

void ShowSearchPrompt() {
  std::string prompt = "Zoek op " + IndexName(currentIndex);
  ShowPrompt(prompt);
  std::string keys = ".   F1=Opheffen   F2=Bevestigen";
  if (indexCount > 1) keys += "   F5 of TAB=Wissel index";
  size_t room = prompt.size() < 80 ? 80 - prompt.size() : 0;
  WriteAt(keys.substr(0, room), static_cast<int>(prompt.size()) + 1, 1);
}

// One key entry at row 14, centred on the key length. Leaves the key that
// ended it in lastKey/lastExtKey.
void EnterSearchKey() {
  doubleFrame = true;
  KeySet extKeys = SearchExtKeys();
  KeySet plainKeys = KeysOf({kKeyTab});
  AddAcceptExtKeys(extKeys);
  AddAcceptKeys(plainKeys);
  int keyLength = IndexKeyLength(currentIndex);
  if (keyLength < 1) keyLength = 1;
  int column = 39 - keyLength / 2;
  std::vector<host::Cell> saved(AreaCells(column, kKeyRow, column + keyLength - 1, kKeyRow));
  SaveArea(column, kKeyRow, column + keyLength - 1, kKeyRow, saved.data());
  UseFieldColour();
  // The key is typed and shown as the table's text is.
  entryCodePage = TextCodePage();
  EnterKey(mainCursor, column, kKeyRow);
  entryCodePage = host::kCp437;
  RestoreArea(column, kKeyRow, column + keyLength - 1, kKeyRow, saved.data());
  uint8_t endKey = lastKey, endExtKey = lastExtKey;
  RemoveAcceptExtKeys(extKeys);
  RemoveAcceptKeys(plainKeys);
  doubleFrame = false;
  lastKey = endKey;
  lastExtKey = endExtKey;
}

}  // namespace

void SearchByIndex() {
  bool again = false;
  do {
    ShowSearchPrompt();
    EnterSearchKey();
    if (lastKey == 0 && lastExtKey == FunctionKey(5)) currentIndex = ChooseIndex();
    bool tab = lastKey == kKeyTab;
    again = tab || (lastKey == 0 && lastExtKey == kKeyShiftTab);
    if (again) {
      SwitchIndex(tab, mainCursor);
      RedrawMainScreen(true);
    }
  } while (again);
  RedrawMainScreen(true);
}

int ChooseIndex() {
  SetMenuArea(65, 4, 74, indexCount + 3);
  std::string text;
  for (int i = 1; i <= indexCount; ++i) text += IndexName(i) + "  ";
  std::string prompt = "Huidige index is " + IndexName(currentIndex) + ".   ";
  if (indexCount > 1) prompt += "Kies indexveld met \x18\x19 en RETURN.   F1=Opheffen";
  ShowPrompt(prompt);
  SetMenuText(text);
  int choice = currentIndex;
  PopupMenu(choice);
  if (choice < 1) return currentIndex;
  // Reported as Shift+Tab: the search steps one index back from choice + 1,
  // which opens the chosen index (or the nearest usable one before it).
  lastKey = 0;
  lastExtKey = kKeyShiftTab;
  return choice + 1;
}
