// The "WP-Shell" / "Dos" pull-down menu and the switch to WP-Shell.

#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/output_layout.h"
#include "config/settings.h"
#include "cards/card_text.h"
#include "dos/dos_shell.h"
#include "flow/clipboard_export.h"
#include "flow/main_menu.h"
#include "flow/program.h"
#include "output/wpshell_link.h"
#include "screen/cursor.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/menu_bar.h"
#include "screen/video.h"
#include "table/table.h"

int shellMenuChoice = -1;

namespace {

constexpr const char* kShellMenuText =
    "ga naar DOS  ga naar WP-Shell  prikbord Schoonmaken  kaart Toevoegen aan prikbord  "
    "Lijst bewaren op prikbord  Uitzetten autom.bewaren kaart  Aanzetten autom.bewaren kaart";

enum Item {
  kDos = 1,
  kWpShell,
  kEmpty,
  kAddCard,
  kSaveList,
  kAutoSaveOff,
  kAutoSaveOn,
};

constexpr int kShellEnded = 2;
constexpr int kShellEscape = 3;

// The whole screen while the program is away in DOS or WP-Shell.
host::Cell screenSaveArea[host::kScreenColumns * host::kScreenRows];

}  // namespace

void ResetShellMenu() { shellMenuChoice = -1; }

void RunShellMenu() {
  SetMenuText(kShellMenuText);
  MenuItemSet disabled = shellLinked ? MenuItemsOf({kDos}) : MenuItemRange(kWpShell, kAutoSaveOn);
  disabled.set(autoSaveCard ? kAutoSaveOn : kAutoSaveOff);
  DisableMenuItems(disabled);
  KeySet one = KeysOf({'1'});
  AddAcceptKeys(one);
  PullDownMenu(shellMenuChoice);
  RemoveAcceptKeys(one);
  int item = lastKey == '1' ? kWpShell : shellMenuChoice;
  switch (item) {
    case kDos:
      DosShell(screenSaveArea, kProgramName);
      break;
    case kWpShell:
      SwitchToShell();
      break;
    case kEmpty:
      ClipboardReplace(std::string());
      break;
    case kAddCard:
      CopyCardToClipboard(listView ? listClipboardLayout : cardClipboardLayout);
      if (clipboardFileField != 0) AppendFieldFile();
      autoSaveCard = false;
      break;
    case kSaveList:
      CopyListToClipboard();
      break;
    case kAutoSaveOff:
    case kAutoSaveOn:
      autoSaveCard = !autoSaveCard;
      shellMenuChoice = kAutoSaveOff;
      break;
    default:
      break;  // Escape or no choice
  }
}

void SwitchToShell() {
  CursorState cursor;
  SaveCursor(cursor);
  SaveArea(1, 1, host::kScreenColumns, host::kScreenRows, screenSaveArea);
  RestoreStartupState();
  if (autoSaveCard) SaveCardToClipboard();
  int status = GoToShell();
  if (status == kShellEnded && ShellAllowsEnd()) {
    CloseTable(mainTable);
    CloseCurrentIndex();
    ShellTerminate();  // the program ends here
  }
  if (status == kShellEscape) {
    lastKey = kKeyEscape;
    lastExtKey = 0;
  } else {
    lastKey = 0;
    lastExtKey = 0;
  }
  RestoreArea(1, 1, host::kScreenColumns, host::kScreenRows, screenSaveArea);
  RestoreCursor(cursor);
}
