// The menu engine: one text, laid out as the bar, a pull-down column or a
// pop-up column, run by one loop.

#include "screen/menu_bar.h"

#include <algorithm>
#include <cstdlib>

#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/window.h"

std::string menuText;
MenuArea menuArea;
MenuItem menuItems[kMaxMenuItems + 1];
int itemCount = 0;
int8_t menuChoice = 0;
MenuItemSet enabledItems;
std::bitset<256> menuLetters;
MenuItemSet pullDownItems;
int barItemEnd = 0;
int barItemWidth = 0;
bool backToBar = false;

namespace {

constexpr uint8_t kJoinedBlank = 255;    // a single blank inside an item; shows as a blank
constexpr uint8_t kHangingCorner = 194;  // "┬"

Window barWindow;
CursorState menuCursorState;  // the look of the screen before the bar was drawn

bool Vertical() { return menuArea.y2 > menuArea.y1; }

uint8_t TextAt(int position) {
  return static_cast<uint8_t>(menuText[static_cast<size_t>(position - 1)]);
}

bool Enabled(int item) {
  return item >= 1 && item <= 255 && enabledItems[static_cast<size_t>(item)];
}

bool AnyEnabled() {
  for (int i = 1; i <= itemCount; ++i)
    if (Enabled(i)) return true;
  return false;
}

// Moves the choice to the first enabled item from it on, wrapping; a choice
// outside 1..itemCount starts at 1. Stays put when no item is enabled.
void NextEnabled() {
  int choice = menuChoice;
  if (choice < 1 || choice > itemCount) choice = 1;
  for (int tries = 0; tries < itemCount && !Enabled(choice); ++tries)
    choice = choice >= itemCount ? 1 : choice + 1;
  menuChoice = static_cast<int8_t>(choice);
}

// The same backwards; a choice below 1 starts at itemCount.
void PrevEnabled() {
  int choice = menuChoice;
  if (choice < 1) choice = itemCount;
  for (int tries = 0; tries < itemCount && !Enabled(choice); ++tries)
    choice = choice <= 1 ? itemCount : choice - 1;
  menuChoice = static_cast<int8_t>(choice);
}

void DrawItem(int item) {
  if (item < 1 || item > itemCount || !Enabled(item)) return;
  const MenuItem& it = menuItems[item];
  uint8_t saved = currentAttribute;
  currentAttribute = item == menuChoice ? menuHighlightColour : menuColour;
  if (Vertical()) {
    std::string blanks(static_cast<size_t>(menuArea.x2 - menuArea.x1 + 1), ' ');
    WriteAt(blanks, menuArea.x1, it.row);
  }
  WriteAt(menuText.substr(static_cast<size_t>(it.textPosition - 1), it.width), it.column, it.row);
  if (item == menuChoice) {
    barItemEnd = host::TheConsole().CursorColumn();
    barItemWidth = it.width;
  }
  currentAttribute = saved;
}

void DrawAllItems() {
  for (int i = 1; i <= itemCount; ++i) DrawItem(i);
}

// Moves the choice to the next enabled item, from the current one on and
// wrapping, whose letter is key.
void ChooseByLetter(uint8_t key) {
  int choice = menuChoice >= 1 && menuChoice <= itemCount ? menuChoice : 1;
  for (int tries = 0; tries < itemCount; ++tries) {
    if (Enabled(choice) && menuItems[choice].letter == key) break;
    choice = choice >= itemCount ? 1 : choice + 1;
  }
  menuChoice = static_cast<int8_t>(choice);
}

enum class Move { kNone, kNext, kPrevious, kFirst, kLast };

// The loop every kind of menu runs; insidePullDown adds the pull-down's
// rules (Up moves back, wrapping back from the first item cancels).
void RunMenu(bool insidePullDown) {
  bool cancelled = false;
  bool accepted = false;
  const bool downWasAccept = acceptExtKeys[kKeyDown];
  if (lastExtKey != kKeyLeft && lastExtKey != kKeyRight) backToBar = false;
  do {
    const int previous = menuChoice;
    const bool pendingMove = backToBar && pullDownItems[static_cast<size_t>(std::abs(menuChoice))];
    if (!pendingMove) ReadKeyUpper();
    if (!pullDownItems[static_cast<size_t>(std::abs(menuChoice))]) acceptExtKeys.reset(kKeyDown);
    if (lastKey != 0 && menuLetters[lastKey]) {
      ChooseByLetter(lastKey);
      accepted = true;
    } else {
      KeypadAsArrows();
      Move move = Move::kNone;
      const bool extended = lastKey == 0;
      if (!extended) {
        if (!cancelKeys[lastKey] && !acceptKeys[lastKey]) {
          if (lastKey == kKeySpace || lastKey == kKeyTab)
            move = Move::kNext;
          else if (lastKey == kKeyBackspace)
            move = Move::kPrevious;
          else
            Beep(165, 70);
        }
      } else if (lastExtKey == kKeyConsumed) {
        DrawAllItems();
      } else if (acceptExtKeys[lastExtKey]) {
        accepted = true;
      } else if (cancelExtKeys[lastExtKey]) {
        cancelled = true;
      }
      if (!extended || (!acceptExtKeys[lastExtKey] && !cancelExtKeys[lastExtKey])) {
        if (extended) {
          if (Vertical()) {
            if (lastExtKey == kKeyDown) move = Move::kNext;
            if (lastExtKey == kKeyUp) move = Move::kPrevious;
          } else {
            if (lastExtKey == kKeyRight) move = Move::kNext;
            if (lastExtKey == kKeyLeft) move = Move::kPrevious;
          }
          if (insidePullDown && lastExtKey == kKeyUp) move = Move::kPrevious;
          if (lastExtKey == kKeyHome || lastExtKey == kKeyPgUp) move = Move::kFirst;
          if (lastExtKey == kKeyEnd || lastExtKey == kKeyPgDn) move = Move::kLast;
        } else if (acceptKeys[lastKey]) {
          accepted = true;
        } else if (cancelKeys[lastKey]) {
          cancelled = true;
        }
        switch (move) {
          case Move::kNext:
            menuChoice = static_cast<int8_t>(menuChoice + 1);
            NextEnabled();
            break;
          case Move::kPrevious:
            menuChoice = static_cast<int8_t>(menuChoice - 1);
            PrevEnabled();
            if (insidePullDown && extended && menuChoice >= previous) {
              menuChoice = static_cast<int8_t>(previous);
              cancelled = true;
            }
            break;
          case Move::kFirst:
            menuChoice = 1;
            NextEnabled();
            break;
          case Move::kLast:
            menuChoice = static_cast<int8_t>(itemCount);
            PrevEnabled();
            break;
          case Move::kNone:
            if (extended && lastExtKey != kKeyConsumed) Beep(210, 45);
            break;
        }
      }
    }
    DrawItem(previous);
    DrawItem(menuChoice);
    if (downWasAccept) acceptExtKeys.set(kKeyDown);
    if (backToBar && pullDownItems[static_cast<size_t>(std::abs(menuChoice))]) accepted = true;
  } while (!accepted && !cancelled);
  if (cancelled) menuChoice = static_cast<int8_t>(-menuChoice);
  backToBar = false;
}

// The items as the text separates them, without laying them out: how many
// there are, how many of them are enabled, and the widest enabled one.
void CountItems(int& items, int& enabled, int& widest) {
  items = 0;
  enabled = 0;
  widest = 0;
  const int length = static_cast<int>(menuText.size());
  int j = 1;
  while (j <= length && items < kMaxMenuItems) {
    while (j <= length && TextAt(j) == ' ') ++j;
    if (j > length) break;
    int start = j;
    while (j <= length && TextAt(j) != ' ') ++j;
    ++items;
    if (Enabled(items)) {
      ++enabled;
      widest = std::max(widest, j - start);
    }
  }
}

}  // namespace

MenuItemSet MenuItemsOf(std::initializer_list<int> items) {
  MenuItemSet set;
  for (int item : items)
    if (item >= 0 && item < 256) set.set(static_cast<size_t>(item));
  return set;
}

MenuItemSet MenuItemRange(int first, int last) {
  MenuItemSet set;
  for (int item = std::max(first, 0); item <= last && item < 256; ++item)
    set.set(static_cast<size_t>(item));
  return set;
}

void InitMenuBar() {
  menuText.clear();
  menuArea = MenuArea{};
  for (MenuItem& item : menuItems) item = MenuItem{};
  itemCount = 0;
  menuChoice = 0;
  enabledItems = MenuItemRange(1, kMaxMenuItems);
  menuLetters.reset();
  pullDownItems = MenuItemRange(1, 255);
  barItemEnd = 0;
  barItemWidth = 0;
  backToBar = false;
  barWindow = Window{};
  menuCursorState = CursorState{};
}

void SetMenuText(const std::string& text) {
  menuText = text.substr(0, 255);
  for (size_t i = 1; i + 1 < menuText.size(); ++i) {
    if (menuText[i] == ' ' && menuText[i - 1] != ' ' && menuText[i + 1] != ' ')
      menuText[i] = static_cast<char>(kJoinedBlank);
  }
  enabledItems = MenuItemRange(1, kMaxMenuItems);
}

void DisableMenuItems(const MenuItemSet& items) { enabledItems &= ~items; }

void SetMenuArea(int x1, int y1, int x2, int y2) {
  auto column = [](int x) { return static_cast<uint8_t>(std::clamp(x, 1, host::kScreenColumns)); };
  auto row = [](int y) { return static_cast<uint8_t>(std::clamp(y, 1, host::kScreenRows)); };
  menuArea = MenuArea{column(x1), row(y1), column(x2), row(y2)};
}

void LayoutMenu() {
  const bool vertical = Vertical();
  const int length = static_cast<int>(menuText.size());
  itemCount = 0;
  int enabledSeen = 0;
  int j = 1;
  int row = menuArea.y1;
  int column = menuArea.x1;
  while (j < length && itemCount < kMaxMenuItems && row <= menuArea.y2 && column <= menuArea.x2) {
    ++itemCount;
    int step = 0;
    if (!vertical && Enabled(itemCount)) {
      ++enabledSeen;
      step = 1;
    }
    while (TextAt(j) == ' ' && j < length) {
      ++j;
      if (enabledSeen > 1)
        column += step;
      else if (!vertical && itemCount == 1)
        column += 1;
    }
    MenuItem& item = menuItems[itemCount];
    item.column = static_cast<uint8_t>(column);
    item.row = static_cast<uint8_t>(row);
    item.width = 0;
    item.letter = TextAt(j);
    item.textPosition = static_cast<uint8_t>(j);
    while (j <= length && TextAt(j) != ' ') {
      if (item.column + item.width <= menuArea.x2) {
        ++item.width;
        if (item.letter > 90 && TextAt(j) < 91) item.letter = TextAt(j);
      }
      ++j;
      column += step;
    }
    if (vertical && Enabled(itemCount)) ++row;
  }
  if (itemCount > 0 && menuItems[itemCount].width == 0) --itemCount;
  menuLetters.reset();
  for (int i = 1; i <= itemCount; ++i) {
    MenuItem& item = menuItems[i];
    if (item.letter >= 'a' && item.letter <= 'z')
      item.letter = static_cast<uint8_t>(item.letter - 'a' + 'A');
    if (Enabled(i)) menuLetters.set(item.letter);
  }
  enabledItems &= MenuItemRange(1, itemCount);
  NextEnabled();
}

void MainMenuBar(int& choice) {
  menuChoice = static_cast<int8_t>(std::abs(choice));
  menuArea = MenuArea{1, 1, 80, 1};
  LayoutMenu();
  if (!backToBar) {
    SaveCursor(menuCursorState);
    HideCursor();
    OpenWindow(menuArea.x1, menuArea.y1, menuArea.x2, menuArea.y2, barWindow);
    DiscardWindow(barWindow);
    DrawAllItems();
  }
  AddAcceptExtKeys(KeysOf({kKeyDown}));
  if (AnyEnabled()) RunMenu(false);
  RemoveAcceptExtKeys(KeysOf({kKeyDown}));
  choice = menuChoice;
  const int chosen = std::abs(choice);
  if (choice < 0 || !pullDownItems[static_cast<size_t>(chosen)]) RestoreCursor(menuCursorState);
  if (chosen >= 1 && chosen <= itemCount) {
    barItemWidth = menuItems[chosen].width;
    barItemEnd = menuItems[chosen].column + menuItems[chosen].width;
  }
}

void PullDownMenu(int& choice) {
  menuChoice = static_cast<int8_t>(std::abs(choice));
  int items = 0, enabled = 0, widest = 0;
  CountItems(items, enabled, widest);
  const int w = std::max(widest, 1);
  int c = barItemEnd > 1 ? barItemEnd - barItemWidth : 81 - barItemWidth;
  c = std::max(c, 3);
  if (c + w >= 80) c = 79 - w;
  SetMenuArea(c, 3, c + w - 1, 25);
  LayoutMenu();
  int shown = 0;
  for (int i = 1; i <= itemCount; ++i)
    if (Enabled(i)) ++shown;
  menuArea.y2 = static_cast<uint8_t>(std::min(shown + 2, 255));
  Window window;
  OpenWindow(menuArea.x1, menuArea.y1, menuArea.x2, menuArea.y2, window);
  const uint8_t saved = currentAttribute;
  currentAttribute = frameColour;
  const std::string corner(1, static_cast<char>(kHangingCorner));
  WriteAt(corner, c - 2, 2);
  WriteAt(corner, c + w + 1, 2);
  currentAttribute = saved;
  DrawAllItems();
  AddCancelExtKeys(KeysOf({kKeyLeft, kKeyRight}));
  bool ran = false;
  if (AnyEnabled()) {
    RunMenu(true);
    ran = true;
  }
  choice = menuChoice;
  backToBar = ran && menuChoice < 0;
  RemoveCancelExtKeys(KeysOf({kKeyLeft, kKeyRight}));
  CloseWindow(window);
  if (!backToBar) RestoreCursor(menuCursorState);
}

void PopupMenu(int& choice) {
  CursorState state;
  SaveCursor(state);
  HideCursor();
  menuChoice = static_cast<int8_t>(std::abs(choice));
  LayoutMenu();
  Window window;
  OpenWindow(menuArea.x1, menuArea.y1, menuArea.x2, menuArea.y2, window);
  DrawAllItems();
  if (AnyEnabled()) RunMenu(false);
  choice = menuChoice;
  CloseWindow(window);
  RestoreCursor(state);
}
