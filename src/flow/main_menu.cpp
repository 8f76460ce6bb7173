#include "flow/main_menu.h"

#include <cstdlib>

#include "config/index_defs.h"
#include "flow/clipboard_export.h"
#include "flow/current_card.h"
#include "flow/end_menu.h"
#include "flow/print_cards.h"
#include "flow/program.h"
#include "flow/search.h"
#include "index/index_file.h"
#include "output/wpshell_link.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/menu_bar.h"
#include "screen/message_box.h"
#include "screen/text_output.h"
#include "screen/video.h"

bool listView = false;
bool shownView = false;
int listTop = 4;
int cursorRow = 14;
int mainMenuItem = 1;
bool inMainMenu = false;

namespace {

constexpr const char* kMainMenuText =
    "Zoek   Kaart   Lijst   Opmaak   Selectie   Selectie !   WP-Shell  Dos  Afdruk   Verander   "
    "Einde";

enum Item {
  kZoek = 1,
  kKaart,
  kLijst,
  kOpmaak,
  kSelectie,
  kSelectieUitroep,
  kWpShell,
  kDos,
  kAfdruk,
  kVerander,
  kEinde,
};

constexpr int kModeReport = -1;  // F3: no item, the mode report

KeySet ChoiceKeys() {
  KeySet keys;
  for (int n = 2; n <= 9; ++n) keys.set(FunctionKey(n));
  for (uint8_t key : {kKeyIns, kKeyDel, ShiftFunctionKey(3), ShiftFunctionKey(7),
                      ShiftFunctionKey(8), ShiftFunctionKey(10), CtrlFunctionKey(5),
                      AltFunctionKey(3), AltFunctionKey(4), AltFunctionKey(5), AltFunctionKey(8)})
    keys.set(key);
  for (int digit = 0; digit <= 9; ++digit) keys.set(AltDigitKey(digit));
  return keys;
}

// The item an accepted key stands for; 0 when the key chooses none.
int ItemOfKey(uint8_t ext) {
  if (ext == FunctionKey(2)) return kZoek;
  if (ext == FunctionKey(3)) return kModeReport;
  if (ext == FunctionKey(5) || ext == AltFunctionKey(3)) return kKaart;
  if (ext == FunctionKey(8) || ext == ShiftFunctionKey(8) || ext == AltFunctionKey(8))
    return kOpmaak;
  if (ext == FunctionKey(4) || ext == ShiftFunctionKey(3) || ext == CtrlFunctionKey(5) ||
      ext == AltFunctionKey(4) || ext == AltFunctionKey(5))
    return kSelectie;
  if (ext == ShiftFunctionKey(7)) return kAfdruk;
  if (ext == FunctionKey(6) || ext == FunctionKey(9) || ext == kKeyIns || ext == kKeyDel)
    return kVerander;
  if (ext == FunctionKey(7) || ext == ShiftFunctionKey(10) ||
      (ext >= AltDigitKey(1) && ext <= AltDigitKey(0)))
    return kEinde;
  return 0;
}

void DrawBarItem(int item, uint8_t attribute) {
  if (item < 1 || item > itemCount || !enabledItems.test(item)) return;
  const MenuItem& m = menuItems[item];
  currentAttribute = attribute;
  WriteAt(menuText.substr(m.textPosition - 1, m.width), m.column, m.row);
}

// The bar shows the item a key chose, as if the user had moved to it; a
// pull-down then hangs from it.
void HighlightBarItem(int previous, int item) {
  if (item == previous || item < 1 || item > itemCount || !enabledItems.test(item)) return;
  DrawBarItem(previous, menuColour);
  DrawBarItem(item, menuHighlightColour);
  barItemWidth = menuItems[item].width;
  barItemEnd = menuItems[item].column + menuItems[item].width;
}

// One round of the bar. Result: the item to run, kModeReport, or 0.
int ChooseItem() {
  SetMenuText(kMainMenuText);
  pullDownItems = MenuItemRange(kOpmaak, kEinde);
  MenuItemSet disabled = MenuItemsOf({listView ? kLijst : kKaart, shellLinked ? kDos : kWpShell,
                                      kOpmaak, kSelectie, kSelectieUitroep, kVerander});
  DisableMenuItems(disabled);
  KeySet extKeys = ChoiceKeys();
  KeySet plainKeys = KeysOf({'*'});
  AddAcceptExtKeys(extKeys);
  AddAcceptKeys(plainKeys);
  int choice = mainMenuItem;
  inMainMenu = true;
  MainMenuBar(choice);
  inMainMenu = false;
  int item = choice > 0 ? choice : 0;
  uint8_t ext = lastKey == 0 ? lastExtKey : 0;
  if (lastKey == '*') ext = CtrlFunctionKey(5);  // "*" in the bar counts as Ctrl+F5
  if (ext != 0 && (extKeys.test(ext) || ext == CtrlFunctionKey(5))) {
    int keyed = ItemOfKey(ext);
    if (keyed > 0) {
      HighlightBarItem(std::abs(choice), keyed);
      item = keyed;
    } else if (keyed == kModeReport) {
      item = kModeReport;
    }
  }
  RemoveAcceptExtKeys(extKeys);
  RemoveAcceptKeys(plainKeys);
  return item;
}

}  // namespace

void ResetMainMenu() {
  listView = false;
  shownView = false;
  listTop = 4;
  cursorRow = 14;
  mainMenuItem = 1;
  inMainMenu = false;
  endMenuChoice = -1;
}

void RunMainMenu(std::string& name, bool& showWelcome) {
  InstallNavigationKeys();
  SetMessagePosition(3, 3);
  UseNormalColour();
  ClearScreen();
  listView = false;
  if (mainCursor.key() == "~~~") {
    mainCursor.SeekToLast();
  } else {
    mainCursor.SearchKey(mainCursor.key());
  }
  RedrawMainScreen(true);
  mainMenuItem = 1;
  endMenuChoice = -1;
  ResetShellMenu();
  ResetPrintMenus();
  bool done = false;
  while (!done) {
    int item = ChooseItem();
    if (item == kModeReport) {
      ShowModeReport();
      continue;
    }
    if (item > 0) mainMenuItem = item;
    switch (item) {
      case kZoek:
        SearchByIndex();
        break;
      case kKaart:
      case kLijst:
        listView = !listView;
        RedrawMainScreen(true);
        mainMenuItem = kKaart;
        break;
      case kOpmaak:
      case kSelectie:
      case kSelectieUitroep:
      case kVerander:
        Beep(100, 100);
        break;
      case kWpShell:
      case kDos:
        RunShellMenu();
        break;
      case kAfdruk:
        PrintCards();
        break;
      case kEinde:
        done = RunEndMenu(name, showWelcome);
        break;
      default:
        mainMenuItem = kEinde;
        break;
    }
  }
  CloseConfiguration();
}
