// The "WP-Shell" / "Dos" menu and the WP-Shell clipboard: the items offered,
// adding the current card, the list of all cards, the file named by a field,
// automatic saving when switching to WP-Shell and when the program ends.

#include "flow/clipboard_export.h"

#include <gtest/gtest.h>

#include "cards/card_text.h"
#include "config/index_defs.h"
#include "config/settings.h"
#include "flow/current_card.h"
#include "flow/main_menu.h"
#include "flow/program.h"
#include "flow/session.h"
#include "index/index_file.h"
#include "output/wpshell_link.h"
#include "screen/colours.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "support/card_file.h"
#include "support/clipboard_shell.h"
#include "table/table.h"

namespace {

const std::vector<TestField> kFields = {{"NAAM", 'C', 10}, {"PLAATS", 'C', 10}, {"BRIEF", 'C', 11}};

// In index order (NAAM): Bakker, de Vries, Jansen; then the cards with the
// file names that lead out of the table's directory.
const std::vector<TestRecord> kRecords = {
    {{"Jansen", "Utrecht", "LETTER01DOC"}},
    {{"Bakker", "Zwolle", ""}},
    {{"de Vries", "Amsterdam", "BRIEF   TXT"}},
    {{"Z1", "", "..\\GEHEIMTXT"}},
    {{"Z2", "", "\\GEHEIM.TXT"}},
    {{"Z3", "", "C:GEHEIM.TXT"}},
    {{"Z4", "", "/GEHEIM.TXT"}},
    {{"Z5", "", ".."}},
};

const std::string kMenuBlank = "\xFF";  // a blank inside a menu item

class ClipboardTest : public CardFileTest {
 protected:
  void SetUp() override {
    CardFileTest::SetUp();
    WriteFile("DATA/KLANT.DBF", DbfBytes(kFields, kRecords));
    WriteFile("DATA/LETTER01.DOC", "Beste Jansen,\r\n");
    WriteFile("DATA/BRIEF.TXT", "Brief\r\n");
    WriteFile("GEHEIM.TXT", "geheim\r\n");
    ResetShellMenu();
  }
  void TearDown() override {
    AbandonConfiguration();
    shell.reset();
    CardFileTest::TearDown();
  }

  void LinkShell(const std::string& menuCommand = "") {
    shell.reset();
    shell = std::make_unique<ClipboardShell>(drive().HostPath("shell"), menuCommand);
    shell->SetContents("oud\r\n");
  }

  // Reads DATA\KLANT.DEF with clipboard layouts and the file-name field
  // BRIEF; the first card (Bakker) is current.
  void Open(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> lines = {"@1",
                                      "2.10",
                                      "@11",
                                      "1,J,N",
                                      "@21",
                                      "BRIEF",
                                      "@70",
                                      "1",
                                      "@71",
                                      "%1",
                                      "NAAM      ,0",
                                      "%199",
                                      "",
                                      "%199",
                                      "",
                                      "@72",
                                      "2",
                                      "@73",
                                      "%1",
                                      "NAAM      ,0",
                                      "%5",
                                      "N",
                                      "%99",
                                      "\x04"
                                      "0. ",
                                      "%1",
                                      "PLAATS    ,0",
                                      "%5",
                                      "N",
                                      "%99",
                                      ", ",
                                      "%199",
                                      "",
                                      "%199",
                                      ""};
    lines.insert(lines.end(), extra.begin(), extra.end());
    WriteLines("DATA/KLANT.DEF", lines);
    std::string name = "C:\\DATA\\KLANT.DEF";
    ASSERT_TRUE(ReadSessionConfiguration(name, true));
    mainCursor.SeekToFirst();
  }

  // Runs the menu with the keys; returns the screen at its first key read.
  std::string Menu(const std::string& keys) {
    size_t before = ScreensAtKeyReads().size();
    AnswerText(keys);
    RunShellMenu();
    EXPECT_EQ(AnswersLeft(), 0u);
    return ScreensAtKeyReads().size() > before ? ScreensAtKeyReads()[before] : std::string();
  }
  static bool Shows(const std::string& screen, std::string item) {
    for (char& c : item) {
      if (c == ' ') c = kMenuBlank[0];
    }
    return screen.find(item) != std::string::npos;
  }

  std::unique_ptr<ClipboardShell> shell;
};

TEST_F(ClipboardTest, WithoutWpShellTheMenuOffersOnlyDos) {
  Open();
  std::string screen = Menu("\x1B");
  EXPECT_TRUE(Shows(screen, "ga naar DOS"));
  for (const char* item :
       {"ga naar WP-Shell", "prikbord Schoonmaken", "kaart Toevoegen aan prikbord",
        "Lijst bewaren op prikbord", "autom.bewaren"})
    EXPECT_FALSE(Shows(screen, item)) << item;
}

TEST_F(ClipboardTest, AddingTheCardSwitchesAutomaticSavingOff) {
  LinkShell();
  Open();
  std::string screen = Menu("T");
  EXPECT_FALSE(Shows(screen, "ga naar DOS"));
  for (const char* item :
       {"ga naar WP-Shell", "prikbord Schoonmaken", "kaart Toevoegen aan prikbord",
        "Lijst bewaren op prikbord", "Uitzetten autom.bewaren kaart"})
    EXPECT_TRUE(Shows(screen, item)) << item;
  EXPECT_FALSE(Shows(screen, "Aanzetten autom.bewaren kaart"));
  EXPECT_EQ(shell->Contents(), "oud\r\nBakker\r\n");
  EXPECT_FALSE(autoSaveCard);

  screen = Menu("A");
  EXPECT_TRUE(Shows(screen, "Aanzetten autom.bewaren kaart"));
  EXPECT_FALSE(Shows(screen, "Uitzetten autom.bewaren kaart"));
  EXPECT_TRUE(autoSaveCard);
  EXPECT_EQ(shellMenuChoice, 6);
  Menu("U");
  EXPECT_FALSE(autoSaveCard);

  // In list view the card goes through the list layout.
  listView = true;
  Menu("T");
  EXPECT_EQ(shell->Contents(), "oud\r\nBakker\r\n1. Bakker, Zwolle\r\n");
  listView = false;
}

TEST_F(ClipboardTest, EmptyingTheClipboard) {
  LinkShell();
  Open();
  Menu("S");
  EXPECT_EQ(shell->Contents(), "");
}

TEST_F(ClipboardTest, TheListReplacesTheClipboardWithAllCards) {
  LinkShell();
  Open();
  mainCursor.NextKey();  // de Vries
  Menu("L");
  EXPECT_EQ(shell->Contents(),
            "1. Bakker, Zwolle\r\n"
            "2. de Vries, Amsterdam\r\nBrief\r\n"
            "3. Jansen, Utrecht\r\nBeste Jansen,\r\n"
            "4. Z1, \r\n5. Z2, \r\n6. Z3, \r\n7. Z4, \r\n8. Z5, \r\n");
  EXPECT_FALSE(autoSaveCard);
  EXPECT_EQ(mainCursor.key(), "DE VRIES");
  EXPECT_EQ(currentRecord, 3);
}

TEST_F(ClipboardTest, TheListCanBeBrokenOff) {
  LinkShell();
  Open();
  console().PushText("L");
  console().PushKey(kKeyEscape);  // waiting after the first card
  AnswerKey('J');
  RunShellMenu();
  EXPECT_TRUE(ShownAtKeyRead("Schrijven op prikbord afbreken"));
  EXPECT_EQ(shell->Contents(), "1. Bakker, Zwolle\r\n");
  EXPECT_EQ(mainCursor.key(), "BAKKER");
}

TEST_F(ClipboardTest, AFileNameFieldAppendsItsFileFromTheTablesDirectory) {
  LinkShell();
  Open();
  struct Case {
    int record;
    std::string contents;
  } cases[] = {
      {1, "Jansen\r\nBeste Jansen,\r\n"},  // LETTER01DOC: LETTER01.DOC
      {3, "de Vries\r\nBrief\r\n"},        // "BRIEF   TXT": BRIEF.TXT
      {2, "Bakker\r\n"},                   // no name
      // Names that would leave the directory are not opened.
      {4, "Z1\r\n"},
      {5, "Z2\r\n"},
      {6, "Z3\r\n"},
      {7, "Z4\r\n"},
      {8, "Z5\r\n"},
  };
  for (const Case& c : cases) {
    currentRecord = c.record;
    SaveCardToClipboard();
    EXPECT_EQ(shell->Contents(), c.contents) << c.record;
  }
  EXPECT_EQ(clipboardDataType, 3);
}

TEST_F(ClipboardTest, SwitchingToWpShellSavesTheCardFirst) {
  struct Case {
    std::string key;
    std::string answer;  // the shell's exit status
    uint8_t lastKey;
  } cases[] = {{"W", "3", kKeyEscape}, {"1", "3", kKeyEscape}, {"W", "0", 0}, {"1", "1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " " + c.answer);
    LinkShell("exit " + c.answer);
    Open();
    console().Fill('#', 7);
    console().PushText(c.key);
    int suspends = console().suspends;
    RunShellMenu();
    EXPECT_EQ(console().suspends, suspends + 1);  // the terminal went to the shell
    EXPECT_EQ(lastKey, c.lastKey);
    EXPECT_EQ(shell->Contents(), "Bakker\r\n");
    EXPECT_EQ(console().Row(10), std::string(80, '#'));  // the screen came back
    AbandonConfiguration();
  }
}

TEST_F(ClipboardTest, TheUserEndingTheProgramInWpShellEndsItAtOnce) {
  LinkShell("exit 2");
  Open();
  console().PushText("W");
  EXPECT_EXIT(RunShellMenu(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(shell->Contents(), "Bakker\r\n");  // the card was saved before the switch
}

TEST_F(ClipboardTest, WithoutAutomaticSavingTheSwitchLeavesTheClipboard) {
  LinkShell();
  Open({"@31", "%51", "N"});
  console().PushText("W");
  RunShellMenu();
  EXPECT_EQ(shell->Contents(), "oud\r\n");
}

// Whole sessions of the main menu.
class ClipboardSessionTest : public ClipboardTest {
 protected:
  // typedAhead: keys in the keyboard buffer when the main menu starts.
  void RunSession(const std::vector<std::string>& extra, const std::string& typedAhead = "") {
    Open(extra);
    console().PushKeys(typedAhead);
    AnswerExt(FunctionKey(7));
    AnswerExt(FunctionKey(7));  // Einde Nolk
    std::string name = "C:\\DATA\\KLANT.DEF";
    bool showWelcome = true;
    RunMainMenu(name, showWelcome);
    EXPECT_EQ(AnswersLeft(), 0u);
  }
};

TEST_F(ClipboardSessionTest, EndingTheProgramLeavesTheCurrentCardInTheClipboard) {
  LinkShell();
  RunSession({});
  EXPECT_TRUE(endRequested);
  EXPECT_EQ(shell->Contents(), "Bakker\r\n");
}

TEST_F(ClipboardSessionTest, WithoutAutomaticSavingTheEndLeavesTheClipboard) {
  LinkShell();
  RunSession({"@31", "%51", "N"});
  EXPECT_EQ(shell->Contents(), "oud\r\n");
}

TEST_F(ClipboardSessionTest, EscapeFromWpShellAfterCtrlF1CancelsTheBar) {
  LinkShell("exit 3");
  std::vector<uint8_t> einde;  // the attribute of "Einde" in the bar at each read
  onRead = [&](int) {
    size_t at = console().Row(1).find("Einde");
    einde.push_back(at == std::string::npos ? 0 : console().Attr(static_cast<int>(at) + 1, 1));
  };
  RunSession({}, key::Ext(CtrlFunctionKey(1)) + "1");
  EXPECT_EQ(console().suspends, 1);
  // Read 1: Ctrl+F1 on the first item; read 2: the "1"; read 3: the bar
  // cancelled by the shell's Escape opens again on "Einde".
  ASSERT_GE(einde.size(), 3u);
  EXPECT_NE(einde[0], menuHighlightColour);
  EXPECT_EQ(einde[2], menuHighlightColour);
}

}  // namespace
