#include "screen/menu_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/colours.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "support/fake_console.h"

namespace {

// F3 serves as a hot key through which a test looks at the open menu.
constexpr uint8_t kF3 = FunctionKey(3);

const char kMainMenu[] =
    "Zoek   Kaart   Lijst   Opmaak   Selectie   Selectie !   WP-Shell  Dos  Afdruk   Verander   "
    "Einde";
const char kShellMenu[] = "ga naar DOS  ga naar WP-Shell  prikbord Schoonmaken";

const host::KeyPress kEnter{13, 0, 0};
const host::KeyPress kEscape{27, 0, 0};
const host::KeyPress kSpace{32, 0, 0};
const host::KeyPress kTab{9, 0, 0};
const host::KeyPress kBackspace{8, 0, 0};
host::KeyPress Ext(uint8_t code) { return {0, code, code}; }
host::KeyPress Plain(char c) { return {static_cast<uint8_t>(c), 0, 0}; }

class MenuBarTest : public FakeConsoleTest {
 protected:
  void SetUp() override {
    FakeConsoleTest::SetUp();
    InitMenuBar();
  }
  void TearDown() override {
    InitMenuBar();
    FakeConsoleTest::TearDown();
  }
  void Push(const std::vector<host::KeyPress>& keys) {
    for (const host::KeyPress& key : keys) console().Push(key);
  }
  // The bar's row 1 with the joined blanks (255) shown as blanks.
  std::string BarRow() {
    std::string row = console().RowTrimmed(1);
    for (char& c : row)
      if (static_cast<uint8_t>(c) == 255) c = ' ';
    return row;
  }
};

TEST_F(MenuBarTest, SingleBlanksJoinAnItem) {
  SetMenuText(" Selectie !  a b  c ");
  EXPECT_EQ(menuText,
            " Selectie\xff!  a\xff"
            "b  c ");
  SetMenuArea(1, 1, 80, 1);
  LayoutMenu();
  ASSERT_EQ(itemCount, 3);
  EXPECT_EQ(menuItems[1].width, 10);
  EXPECT_EQ(menuItems[2].width, 3);
  EXPECT_EQ(menuItems[3].width, 1);  // the trailing blank makes no item
}

TEST_F(MenuBarTest, LettersAreTheFirstCapitalOfLowerCaseItems) {
  struct Case {
    const char* text;
    std::string letters;
  };
  const Case cases[] = {
      {kShellMenu, "DWS"},
      {"Zoek  kaart  lijst  Einde", "ZKLE"},  // no capital: the first letter, upper-cased
      {"abc  x-y  [Q]", "A-Q"},               // any character below 91 counts; "[" is above 90
      {"\x89"
       "ten  ",
       "\x89"},  // other characters are kept as they are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InitMenuBar();
    SetMenuText(c.text);
    SetMenuArea(3, 3, 40, 20);
    LayoutMenu();
    std::string letters;
    for (int i = 1; i <= itemCount; ++i) letters += static_cast<char>(menuItems[i].letter);
    EXPECT_EQ(letters, c.letters);
  }
}

TEST_F(MenuBarTest, BarLayoutClosesUpOverDisabledItems) {
  struct Case {
    MenuItemSet disabled;
    const char* row;
  };
  const Case cases[] = {
      // Verander and Einde lie beyond column 80.
      {MenuItemSet{},
       "Zoek   Kaart   Lijst   Opmaak   Selectie   Selectie !   WP-Shell  Dos  Afdruk"},
      {MenuItemsOf({2, 4, 5, 6, 7, 10}), "Zoek   Lijst  Dos  Afdruk   Einde"},
      // The blanks before the first shown item are dropped; Einde is cut at the edge.
      {MenuItemsOf({1, 2}),
       "Lijst   Opmaak   Selectie   Selectie !   WP-Shell  Dos  Afdruk   Verander   Eind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    console().Fill('.', 7);
    InitMenuBar();
    SetMenuText(kMainMenu);
    DisableMenuItems(c.disabled);
    int choice = 1;
    console().Push(kEscape);
    MainMenuBar(choice);
    EXPECT_EQ(BarRow(), c.row);
    EXPECT_EQ(console().Row(2), std::string(80, '\xc4'));  // the bar's line across row 2
  }
}

TEST_F(MenuBarTest, LeadingBlanksOfABarAreKept) {
  SetMenuText("  Ja  Nee");
  int choice = 2;
  console().Push(kEnter);
  MainMenuBar(choice);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(console().RowTrimmed(1), "  Ja  Nee");
  EXPECT_EQ(console().Attr(7, 1), menuHighlightColour);
  EXPECT_EQ(console().Attr(3, 1), menuColour);
  EXPECT_EQ(console().Attr(1, 1), frameColour);
}

struct RunCase {
  const char* name;
  MenuItemSet disabled;
  int start;
  std::vector<host::KeyPress> keys;
  int choice;  // what MainMenuBar hands back
  std::vector<FakeConsole::Sound> tones;
};

TEST_F(MenuBarTest, BarKeys) {
  // Eleven items that fit on the bar: 1 Zoek, 2 Kaart, 3 Lijst, 4 Opmaak,
  // 5 Sel, 6 Sel !, 7 WP, 8 Dos, 9 Afdruk, 10 Verander, 11 Einde.
  const char kBar[] = "Zoek  Kaart  Lijst  Opmaak  Sel  Sel !  WP  Dos  Afdruk  Verander  Einde";
  const MenuItemSet cardView = MenuItemsOf({2, 4, 5, 6, 7, 10});
  const RunCase cases[] = {
      {"Enter takes the current item", {}, 3, {kEnter}, 3, {}},
      {"Escape gives minus the current item", {}, 3, {Ext(kKeyRight), kEscape}, -4, {}},
      {"F1 cancels as Escape does", {}, 2, {Ext(kKeyF1)}, -2, {}},
      {"Right on the last item wraps to the first", {}, 11, {Ext(kKeyRight), kEnter}, 1, {}},
      {"Left on the first item wraps to the last", {}, 1, {Ext(kKeyLeft), kEnter}, 11, {}},
      {"a disabled start moves on to an enabled item", cardView, 2, {kEnter}, 3, {}},
      {"moves skip disabled items", cardView, 1, {Ext(kKeyRight), Ext(kKeyRight), kEnter}, 8, {}},
      {"Right wraps past disabled items", cardView, 11, {Ext(kKeyRight), kEnter}, 1, {}},
      {"Space and Tab move on, Backspace back",
       cardView,
       1,
       {kSpace, kTab, kTab, kBackspace, kEnter},
       8,
       {}},
      {"a letter chooses at once", {}, 1, {Plain('d')}, 8, {}},
      {"a letter of a disabled item beeps", cardView, 1, {Plain('k'), kEnter}, 1, {{165, 70}}},
      {"a letter finds the next item that has it", {}, 1, {Plain('s')}, 5, {}},
      {"from the current item on", {}, 6, {Plain('s')}, 6, {}},
      {"and wrapping", {}, 7, {Plain('s')}, 5, {}},
      {"Home and End", {}, 5, {Ext(kKeyEnd), Ext(kKeyHome), Ext(kKeyRight), kEnter}, 2, {}},
      {"PgDn and PgUp", cardView, 8, {Ext(kKeyPgUp), Ext(kKeyPgDn), kEnter}, 11, {}},
      {"Down opens a pull-down item", {}, 4, {Ext(kKeyDown)}, 4, {}},
      {"Up is no move on the bar", {}, 4, {Ext(kKeyUp), kEnter}, 4, {{210, 45}}},
      {"other plain and extended keys beep",
       {},
       4,
       {Plain('*'), Ext(kKeyDel), kEnter},
       4,
       {{165, 70}, {210, 45}}},
      {"keypad 6 acts as Right", {}, 4, {{'6', 0, 77}, kEnter}, 5, {}},
      {"Ctrl-Enter accepts", {}, 6, {{10, 0, 0}}, 6, {}},
      {"a start of minus three starts on item 3", {}, -3, {kEnter}, 3, {}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    InitMenuBar();
    console().tones.clear();
    console().keys.clear();
    SetMenuText(kBar);
    DisableMenuItems(c.disabled);
    Push(c.keys);
    int choice = c.start;
    MainMenuBar(choice);
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(console().tones, c.tones);
    EXPECT_TRUE(console().keys.empty());
    EXPECT_FALSE(acceptExtKeys[kKeyDown]);  // Down accepts only while the bar runs
  }
}

TEST_F(MenuBarTest, DownAcceptsOnlyItemsWithAPullDown) {
  SetMenuText(kMainMenu);
  pullDownItems = MenuItemRange(4, 11);
  Push({Ext(kKeyDown), Ext(kKeyRight), Ext(kKeyRight), Ext(kKeyRight), Ext(kKeyDown)});
  int choice = 1;
  MainMenuBar(choice);
  EXPECT_EQ(choice, 4);
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{210, 45}}));
}

TEST_F(MenuBarTest, OnlyDisabledItemsSkipTheRun) {
  SetMenuText("Aa  Bb  Cc");
  DisableMenuItems(MenuItemRange(1, 3));
  int choice = -2;
  MainMenuBar(choice);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(console().keysRead, 0);
  choice = -3;
  SetMenuArea(10, 5, 30, 10);
  PopupMenu(choice);
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(console().keysRead, 0);
}

TEST_F(MenuBarTest, ItemsBeyondTheLimitsAreNotLaidOut) {
  // 80 items, the first 70 disabled (they take no room): only 75 are laid out.
  std::string text;
  for (int i = 1; i <= 80; ++i) text += "X  ";
  SetMenuText(text);
  DisableMenuItems(MenuItemRange(1, 70));
  SetMenuArea(1, 1, 80, 1);
  LayoutMenu();
  EXPECT_EQ(itemCount, 75);
  // A bar narrower than its text stops at its right edge.
  SetMenuText("Eerste  Tweede  Derde");
  SetMenuArea(1, 1, 14, 1);
  LayoutMenu();
  EXPECT_EQ(itemCount, 2);
  EXPECT_EQ(menuItems[2].column, 9);
  EXPECT_EQ(menuItems[2].width, 6);
  SetMenuArea(1, 1, 12, 1);
  LayoutMenu();
  ASSERT_EQ(itemCount, 2);
  EXPECT_EQ(menuItems[2].width, 4);  // cut at the edge
}

TEST_F(MenuBarTest, PullDownHangsFromTheBar) {
  console().Fill('.', 7);
  SetMenuText(kMainMenu);
  pullDownItems = MenuItemRange(4, 11);
  int choice = 9;  // Afdruk, column 72 in the full bar
  console().Push(kEnter);
  MainMenuBar(choice);
  ASSERT_EQ(choice, 9);
  EXPECT_EQ(barItemEnd, 78);
  EXPECT_EQ(barItemWidth, 6);

  SetMenuText("kaart  Lijst van alle kaarten");
  int item = 1;
  console().Push(Ext(kKeyDown));
  console().Push(kEnter);
  // Column 72 would not leave room for the widest item (22): c = 79 - 22.
  const int c = 57;
  auto before = console().Row(5);
  PullDownMenu(item);
  EXPECT_EQ(item, 2);
  EXPECT_FALSE(backToBar);
  EXPECT_EQ(console().Row(5), before);  // closed again: what it covered is back
  // Run it once more with a key that fails so the open menu can be looked at.
  InitKeyboard();
  SetMenuText("kaart  Lijst van alle kaarten");
  barItemEnd = 78;
  barItemWidth = 6;
  item = 1;
  console().Push(Ext(kKeyDown));
  SetHotKeyProc([&] {
    EXPECT_EQ(static_cast<uint8_t>(console().At(c - 2, 2).ch), 194);  // ┬ on the bar's line
    EXPECT_EQ(static_cast<uint8_t>(console().At(c + 23, 2).ch), 194);
    EXPECT_EQ(console().Text(c, 3, 22), "kaart" + std::string(17, ' '));
    EXPECT_EQ(console().Attr(c, 3), menuColour);
    EXPECT_EQ(console().Attr(c + 21, 3), menuColour);
    EXPECT_EQ(console().Text(c, 4, 22),
              "Lijst\xffvan\xff"
              "alle\xffkaarten");
    EXPECT_EQ(console().Attr(c + 21, 4), menuHighlightColour);
    EXPECT_EQ(static_cast<uint8_t>(console().At(c - 2, 5).ch), 192);  // └ under two items
  });
  AddHotExtKeys(KeysOf({kF3}));
  console().Push(Ext(kF3));
  console().Push(kEscape);
  PullDownMenu(item);
  EXPECT_EQ(item, -2);
  EXPECT_TRUE(backToBar);
}

TEST_F(MenuBarTest, PullDownColumnFollowsTheChosenItem) {
  struct Case {
    int barItemEnd, barItemWidth, widest, column;
  };
  const Case cases[] = {
      {30, 6, 10, 24},  // under the item
      {3, 2, 5, 3},     // at least column 3
      {0, 6, 5, 74},    // no bar item yet: 81 - width = 75, but 75 + 5 reaches 80: 79 - 5
      {0, 1, 1, 78},    // 80 + 1 is too wide: 79 - 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    InitKeyboard();
    InitMenuBar();
    SetMenuText(std::string(static_cast<size_t>(c.widest), 'A') + "  b");
    barItemEnd = c.barItemEnd;
    barItemWidth = c.barItemWidth;
    int item = 1;
    console().Push(kEnter);
    PullDownMenu(item);
    EXPECT_EQ(menuArea.x1, c.column);
    EXPECT_EQ(menuItems[1].column, menuArea.x1);
  }
}

TEST_F(MenuBarTest, LeavingAPullDown) {
  struct Case {
    const char* name;
    std::vector<host::KeyPress> keys;
    int choice;
    bool backToBar;
  };
  const Case cases[] = {
      {"Enter chooses", {Ext(kKeyDown), kEnter}, 2, false},
      {"a letter chooses", {Plain('w')}, 2, false},
      {"Up on the first item cancels", {Ext(kKeyUp)}, -1, true},
      {"Up further down moves up", {Ext(kKeyDown), Ext(kKeyUp), kEnter}, 1, false},
      {"Down on the last item wraps",
       {Ext(kKeyDown), Ext(kKeyDown), Ext(kKeyDown), kEnter},
       1,
       false},
      {"Backspace on the first item wraps", {kBackspace, kEnter}, 3, false},
      {"Escape", {Ext(kKeyDown), kEscape}, -2, true},
      {"F1", {Ext(kKeyF1)}, -1, true},
      {"Left", {Ext(kKeyLeft)}, -1, true},
      {"Right", {Ext(kKeyDown), Ext(kKeyRight)}, -2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitKeyboard();
    InitMenuBar();
    console().keys.clear();
    SetMenuText(kShellMenu);
    barItemEnd = 30;
    barItemWidth = 5;
    Push(c.keys);
    int item = 1;
    PullDownMenu(item);
    EXPECT_EQ(item, c.choice);
    EXPECT_EQ(backToBar, c.backToBar);
    EXPECT_FALSE(cancelExtKeys[kKeyLeft]);
    EXPECT_FALSE(cancelExtKeys[kKeyRight]);
    EXPECT_TRUE(console().keys.empty());
  }
}

// The main menu's way with pull-downs: Right out of one opens the next at once.
TEST_F(MenuBarTest, RightOutOfAPullDownOpensTheNext) {
  console().Fill('.', 7);
  SetMenuText("Aa  Bb  Cc  Dd");
  pullDownItems = MenuItemsOf({1, 2, 4});
  int choice = 1;
  Push({Ext(kKeyDown)});
  MainMenuBar(choice);
  ASSERT_EQ(choice, 1);

  SetMenuText("een  twee");
  int item = 1;
  Push({Ext(kKeyRight)});
  PullDownMenu(item);
  ASSERT_TRUE(backToBar);
  EXPECT_EQ(console().Text(1, 3, 3), "...");  // the pull-down is gone, the bar stays

  // The bar takes the pending Right without reading a key and opens item 2.
  SetMenuText("Aa  Bb  Cc  Dd");
  int read = console().keysRead;
  MainMenuBar(choice);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(console().keysRead, read);
  EXPECT_FALSE(backToBar);
  EXPECT_EQ(console().Attr(5, 1), menuHighlightColour);

  // Right out of item 2's pull-down reaches item 3, which has none: the bar
  // waits for a key there, and moving on to item 4 opens it at once.
  SetMenuText("drie");
  item = 1;
  Push({Ext(kKeyRight)});
  PullDownMenu(item);
  SetMenuText("Aa  Bb  Cc  Dd");
  Push({Ext(kKeyRight)});
  read = console().keysRead;
  MainMenuBar(choice);
  EXPECT_EQ(choice, 4);
  EXPECT_EQ(console().keysRead, read + 1);
}

TEST_F(MenuBarTest, EscapeOutOfAPullDownLeavesTheBarWaiting) {
  SetMenuText("Aa  Bb  Cc");
  int choice = 2;
  Push({Ext(kKeyDown)});
  MainMenuBar(choice);
  SetMenuText("een  twee");
  int item = 1;
  Push({kEscape});
  PullDownMenu(item);
  ASSERT_TRUE(backToBar);
  console().Fill('.', 7);  // the bar is not drawn again while it waits
  SetMenuText("Aa  Bb  Cc");
  Push({kEscape});
  MainMenuBar(choice);
  EXPECT_EQ(choice, -2);
  EXPECT_FALSE(backToBar);
  EXPECT_EQ(console().Text(1, 1, 3), "...");
}

TEST_F(MenuBarTest, CursorIsHiddenDuringTheMenuAndPutBackAfter) {
  console().SetCursorShape(6, 7);
  SetMenuText("Aa  Bb");
  pullDownItems = MenuItemsOf({2});
  SetHotKeyProc([&] { EXPECT_TRUE(console().CursorStart() & 0x20); });
  AddHotExtKeys(KeysOf({kF3}));
  int choice = 1;
  Push({Ext(kF3), kEnter});  // item 1 has no pull-down: the menu is over
  MainMenuBar(choice);
  EXPECT_EQ(console().CursorStart(), 6);

  choice = 2;
  Push({kEnter});  // item 2 owns a pull-down: the cursor stays hidden
  MainMenuBar(choice);
  EXPECT_TRUE(console().CursorStart() & 0x20);
  SetMenuText("x  y");
  int item = 1;
  Push({Ext(kF3), kEnter});
  PullDownMenu(item);
  EXPECT_EQ(console().CursorStart(), 6);
}

TEST_F(MenuBarTest, ConsumedKeyRedrawsWithoutABeep) {
  SetMenuText("Aa  Bb");
  SetHotKeyProc([&] {
    console().Fill('#', 7);
    lastKey = 0;
    lastExtKey = kKeyConsumed;
  });
  AddHotExtKeys(KeysOf({kF3}));
  int choice = 1;
  Push({Ext(kF3), kEnter});
  MainMenuBar(choice);
  EXPECT_EQ(choice, 1);
  EXPECT_TRUE(console().tones.empty());
  EXPECT_EQ(console().Text(1, 1, 6), "Aa##Bb");  // the items, not what lies between them
}

TEST_F(MenuBarTest, PopupMenuRunsInItsAreaAndRestoresTheScreen) {
  console().Fill('.', 7);
  const std::string before = console().Row(6);
  SetMenuText("Kaart printen  Lijst printen  Terug");
  SetMenuArea(30, 5, 45, 7);
  int choice = 1;
  SetHotKeyProc([&] {
    EXPECT_EQ(console().Text(30, 5, 16), "Kaart\xffprinten   ");
    EXPECT_EQ(console().Attr(30, 6), menuHighlightColour);
    EXPECT_EQ(console().Attr(45, 6), menuHighlightColour);
    EXPECT_EQ(console().Attr(30, 5), menuColour);
    EXPECT_EQ(static_cast<uint8_t>(console().At(28, 4).ch), 218);  // ┌
  });
  AddHotExtKeys(KeysOf({kF3}));
  Push({Ext(kKeyDown), Ext(kF3), Plain('t')});
  PopupMenu(choice);
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(console().Row(6), before);
  // Up on the first item of a pop-up wraps (only a pull-down cancels there).
  choice = 1;
  Push({Ext(kKeyUp), kEscape});
  PopupMenu(choice);
  EXPECT_EQ(choice, -3);
}

}  // namespace
