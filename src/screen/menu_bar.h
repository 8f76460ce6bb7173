#pragma once
// Menus made from one text whose items are separated by two or more blanks
// ("Zoek   Kaart   Lijst ..."). The same engine runs the text as the bar on
// row 1, as a pull-down column hanging from the bar item chosen last, or as a
// framed pop-up column on menuArea. It highlights the current item, moves
// with the cursor keys, chooses by letter and hands back the chosen item, or
// minus the current one when the user cancelled; lastKey/lastExtKey tell
// which key ended the run.

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>

// A set of item numbers (1..255).
using MenuItemSet = std::bitset<256>;
MenuItemSet MenuItemsOf(std::initializer_list<int> items);
MenuItemSet MenuItemRange(int first, int last);

inline constexpr int kMaxMenuItems = 75;

struct MenuArea {
  uint8_t x1 = 1, y1 = 1, x2 = 80, y2 = 1;
};

struct MenuItem {
  uint8_t column = 0;
  uint8_t row = 0;
  uint8_t width = 0;
  uint8_t letter = 0;        // the (upper-cased) character that chooses it
  uint8_t textPosition = 0;  // position of its first character in menuText (from 1)
};

extern std::string menuText;                   // as prepared by SetMenuText
extern MenuArea menuArea;                      // vertical when y2 > y1
extern MenuItem menuItems[kMaxMenuItems + 1];  // entries 1..itemCount
extern int itemCount;
extern int8_t menuChoice;             // current item; negative after a cancelled run
extern MenuItemSet enabledItems;      // shown and selectable; 1..75 after SetMenuText
extern std::bitset<256> menuLetters;  // letters of the enabled items
extern MenuItemSet pullDownItems;     // bar items that own a pull-down (default 1..255)
extern int barItemEnd;                // column after the bar item chosen last (0: none yet)
extern int barItemWidth;              // its width
extern bool backToBar;                // the last pull-down handed control back to the bar

// Start-up state: area (1,1,80,1), choice 0, items 1..75 enabled, pull-downs
// 1..255, no letters, backToBar false. Also the reset tests call.
void InitMenuBar();

// Stores text (at most 255 characters); a single blank between two
// non-blanks becomes character 255 so that it belongs to its item. Enables
// items 1..75.
void SetMenuText(const std::string& text);
// Takes items out of enabledItems: they are neither shown nor laid out.
void DisableMenuItems(const MenuItemSet& items);
// Sets menuArea, both corners clamped to the screen.
void SetMenuArea(int x1, int y1, int x2, int y2);

// Lays menuText out on menuArea (menuItems, itemCount, menuLetters) and
// moves menuChoice to an enabled item. Every run does this first.
void LayoutMenu();

// The bar on row 1 with a line across row 2. choice: in, the item to start
// on (its absolute value); out, the chosen item or minus the current one.
void MainMenuBar(int& choice);
// A framed column under the bar item chosen last, hanging from the bar's
// line by two "┬". Left and Right close it with backToBar set.
void PullDownMenu(int& choice);
// A framed column on menuArea, which the caller sets.
void PopupMenu(int& choice);
