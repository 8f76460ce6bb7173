// The main screen of a session on the card file KLANT: the bar, the card with
// its status line, the list area and list view, walking through the cards,
// the unavailable items, F3 and the "Einde" menu.

#include <gtest/gtest.h>

#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/settings.h"
#include "flow/end_menu.h"
#include "flow/main_menu.h"
#include "flow/program.h"
#include "flow/session.h"
#include "index/index_file.h"
#include "support/klant_card_file.h"
#include "screen/colours.h"
#include "screen/key_codes.h"
#include "table/table.h"

namespace {

const std::string kLine(1, '\xC4');

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

class MainMenuTest : public KlantTest {
 protected:
  // Reads KLANT and runs the main menu with the answers, then "Einde Nolk".
  void RunSession(const KlantOptions& options, const std::vector<host::KeyPress>& keys,
                  bool end = true) {
    WriteKlant(options);
    name = "C:\\KLANT.DEF";
    ASSERT_TRUE(ReadSessionConfiguration(name, true));
    for (const host::KeyPress& k : keys) {
      if (k.ch != 0)
        AnswerKey(k.ch);
      else
        AnswerExt(k.ext);
    }
    if (end) {
      AnswerExt(FunctionKey(7));
      AnswerExt(FunctionKey(7));
    }
    showWelcome = true;
    RunMainMenu(name, showWelcome);
  }
  static host::KeyPress Ext(uint8_t ext) { return {0, ext, ext}; }
  static host::KeyPress Key(uint8_t ch) { return {ch, 0, 0}; }

  std::string name;
  bool showWelcome = true;
};

TEST_F(MainMenuTest, CardViewShowsTheBarTheFirstCardItsStatusLineAndTheList) {
  RunSession({}, {});
  EXPECT_EQ(RowAtRead(1, 1), "Zoek   Lijst  Dos  Afdruk   Einde");
  EXPECT_EQ(RowAtRead(1, 2), Repeat(kLine, 80));
  EXPECT_EQ(RowAtRead(1, 3), "Naam:    Bakker");
  EXPECT_EQ(RowAtRead(1, 4), "Plaats:  Zwolle");
  EXPECT_EQ(RowAtRead(1, 6),
            Repeat(kLine, 2) + "C:\\KLANT.DBF" + Repeat(kLine, 59) + "Einde" + Repeat(kLine, 2));
  // The list area starts two rows below the card; the current card is in
  // the middle of it.
  for (int row = 7; row < 16; ++row) EXPECT_EQ(RowAtRead(1, row), "") << row;
  EXPECT_EQ(RowAtRead(1, 16), "  Bakker               Zwolle");
  EXPECT_EQ(RowAtRead(1, 17), "  de Vries             Amsterdam");
  EXPECT_EQ(RowAtRead(1, 19), "  Mulder               Breda");
  EXPECT_EQ(console().Attr(1, 16), reverseColour);
  EXPECT_EQ(console().Attr(80, 16), reverseColour);
  EXPECT_EQ(console().Attr(1, 17), normalColour);
  EXPECT_TRUE(endRequested);
}

TEST_F(MainMenuTest, StatusLineWithoutTheTableNameStillShowsEinde) {
  RunSession({.extra = {"@31", "%55", "N"}}, {});
  EXPECT_EQ(RowAtRead(1, 6), Repeat(kLine, 73) + "Einde" + Repeat(kLine, 2));
}

TEST_F(MainMenuTest, F5SwitchesToTheListViewAndBack) {
  RunSession({}, {Ext(FunctionKey(5)), Ext(AltFunctionKey(3))});
  EXPECT_EQ(RowAtRead(2, 1), "Zoek   Kaart  Dos  Afdruk   Einde");
  EXPECT_EQ(RowAtRead(2, 3), "* Naam                 Plaats");
  EXPECT_EQ(RowAtRead(2, 4), "");
  EXPECT_EQ(RowAtRead(2, 14), "  Bakker               Zwolle");
  EXPECT_EQ(RowAtRead(2, 17), "  Mulder               Breda");
  EXPECT_EQ(RowAtRead(3, 1), "Zoek   Lijst  Dos  Afdruk   Einde");
  EXPECT_EQ(RowAtRead(3, 3), "Naam:    Bakker");
}

TEST_F(MainMenuTest, UnavailableItemsOnlyBeep) {
  std::vector<host::KeyPress> keys;
  for (uint8_t ext : {FunctionKey(4), FunctionKey(6), FunctionKey(8), FunctionKey(9), kKeyIns,
                      kKeyDel, ShiftFunctionKey(3), ShiftFunctionKey(8), CtrlFunctionKey(5),
                      AltFunctionKey(4), AltFunctionKey(5), AltFunctionKey(8)})
    keys.push_back(Ext(ext));
  keys.push_back(Key('*'));
  RunSession({}, keys);
  EXPECT_EQ(console().tones, std::vector<FakeConsole::Sound>(keys.size(), {100, 100}));
  EXPECT_EQ(RowAtRead(-3, 3), "Naam:    Bakker");
}

TEST_F(MainMenuTest, HomeAndEndBeepAtTheEnds) {
  RunSession(
      {}, {Ext(kKeyHome), Ext(kKeyEnd), Ext(kKeyEnd), Ext(kKeyDown), Ext(kKeyHome), Ext(kKeyUp)});
  EXPECT_EQ(RowAtRead(2, 3), "Naam:    Bakker");
  EXPECT_EQ(RowAtRead(3, 3), "Naam:    Mulder");
  EXPECT_EQ(RowAtRead(3, 16), "  Mulder               Breda");
  EXPECT_EQ(RowAtRead(3, 13), "  Bakker               Zwolle");
  EXPECT_EQ(RowAtRead(4, 3), "Naam:    Mulder");
  EXPECT_EQ(RowAtRead(6, 3), "Naam:    Bakker");
  EXPECT_EQ(RowAtRead(7, 3), "Naam:    Bakker");
  EXPECT_EQ(console().tones,
            (std::vector<FakeConsole::Sound>{{100, 180}, {70, 220}, {70, 220}, {100, 180}}));
}

TEST_F(MainMenuTest, BeepsFollowTheConfiguredScales) {
  RunSession({.extra = {"@31", "%71", "50", "%72", "200"}}, {Ext(kKeyHome), Ext(FunctionKey(4))});
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{200, 90}, {200, 50}}));
}

TEST_F(MainMenuTest, F3ShowsTheTwoModeMessagesAndRunsNoItem) {
  RunSession({}, {Ext(FunctionKey(3)), Key(kKeyEnter), Key(kKeyEnter)});
  EXPECT_TRUE(ShownAtKeyRead("Nolk versie 2.10, werkend in stand alone mode."));
  EXPECT_NE(ScreensAtKeyReads()[2].find("Huidig bestand: C:\\KLANT.DBF."), std::string::npos);
  EXPECT_EQ(RowAtRead(4, 1), "Zoek   Lijst  Dos  Afdruk   Einde");
  EXPECT_EQ(RowAtRead(4, 3), "Naam:    Bakker");
  EXPECT_TRUE(console().tones.empty());
}

TEST_F(MainMenuTest, CardHeightDecidesStatusLineAndListArea) {
  struct Case {
    int rows;
    int statusRow;  // 0: none
    int listFirst;  // first row of the list area; 0: none
  } cases[] = {{19, 22, 23}, {20, 23, 0}, {21, 24, 0}, {22, 25, 0}, {23, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    RunSession({.backgroundRows = c.rows}, {});
    if (c.statusRow != 0) {
      EXPECT_EQ(RowAtRead(-2, c.statusRow).substr(0, 2), Repeat(kLine, 2));
    }
    if (c.listFirst != 0) {
      EXPECT_EQ(RowAtRead(-2, 24), "  Bakker               Zwolle");
      EXPECT_EQ(RowAtRead(-2, 25), "  de Vries             Amsterdam");
    } else if (c.statusRow != 0 && c.statusRow < 25) {
      EXPECT_EQ(RowAtRead(-2, 25), "");
    }
    AbandonConfiguration();
    ResetMainMenu();
  }
}

TEST_F(MainMenuTest, CardFillingTheScreenMovesOneCardAPage) {
  RunSession({.backgroundRows = 23}, {Ext(kKeyPgDn), Ext(kKeyPgDn), Ext(kKeyPgUp)});
  EXPECT_EQ(RowAtRead(2, 3), "Naam:    de Vries");
  EXPECT_EQ(RowAtRead(3, 3), "Naam:    Jansen");
  EXPECT_EQ(RowAtRead(4, 3), "Naam:    de Vries");
}

TEST_F(MainMenuTest, CardWithoutListAreaMovesOneCardAPage) {
  RunSession({.backgroundRows = 20}, {Ext(kKeyPgDn), Ext(kKeyPgUp)});
  EXPECT_EQ(RowAtRead(2, 3), "Naam:    de Vries");
  EXPECT_EQ(RowAtRead(3, 3), "Naam:    Bakker");
  EXPECT_TRUE(console().tones.empty());
}

TEST_F(MainMenuTest, SmallListAreaScrolls) {
  RunSession({.backgroundRows = 19},
             {Ext(kKeyDown), Ext(kKeyDown), Ext(kKeyUp), Ext(kKeyUp), Ext(kKeyUp)});
  // Start: the area is rows 23-25 and the current card on row 24.
  EXPECT_EQ(RowAtRead(1, 23), "");
  EXPECT_EQ(RowAtRead(1, 24), "  Bakker               Zwolle");
  EXPECT_EQ(RowAtRead(3, 23), "  Bakker               Zwolle");
  EXPECT_EQ(RowAtRead(3, 25), "  Jansen               Utrecht");
  EXPECT_EQ(RowAtRead(3, 21), "");  // card rows are left alone
  EXPECT_EQ(RowAtRead(6, 23), "  Bakker               Zwolle");
  EXPECT_EQ(RowAtRead(6, 3), "Naam:    Bakker");
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{100, 180}}));
}

TEST_F(MainMenuTest, DeletedCardIsMarkedBlocked) {
  WriteKlant();
  std::string path = "C:\\KLANT.DEF";
  ASSERT_TRUE(ReadSessionConfiguration(path, true));
  AbandonConfiguration();
  // Bakker is deleted after the index was built (by a station of the same
  // run: the table is no later than the index, which is not built again).
  std::vector<TestRecord> records = KlantRecords();
  records[2].deleted = true;
  WriteFile("KLANT.DBF", DbfBytes(KlantFields(), records));
  AgeFile("KLANT.DBF", 10);
  name = path;
  ASSERT_TRUE(ReadSessionConfiguration(name, true));
  AnswerExt(kKeyDown);
  AnswerExt(FunctionKey(7));
  AnswerExt(FunctionKey(7));
  RunMainMenu(name, showWelcome);
  EXPECT_EQ(RowAtRead(1, 3), "Naam:    Bakker");
  EXPECT_EQ(RowAtRead(1, 6).substr(54, 11), "Geblokkeerd");
  EXPECT_EQ(RowAtRead(2, 6).substr(54, 11), Repeat(kLine, 11));
}

TEST_F(MainMenuTest, BackgroundLinesNotTheHeaderDecideTheRowsOfTheCard) {
  // A card of 8 header rows with 4 background lines occupies rows 3-6.
  WriteFile("KLANT.DBF", DbfBytes(KlantFields(), KlantRecords()));
  WriteLines("KLANT.DEF",
             {"@1",    "2.10", "@11", "1,J,N", "@59",          "8,2", "@60",
              "Naam:", "",     "",    "",      "@61",          "%1",  "NAAM      ,10,3,0",
              "@62",   "2,1",  "@63", "%1",    "NAAM      ,0", "%1",  "PLAATS    ,0"});
  name = "C:\\KLANT.DEF";
  ASSERT_TRUE(ReadSessionConfiguration(name, true));
  AnswerExt(FunctionKey(7));
  AnswerExt(FunctionKey(7));
  RunMainMenu(name, showWelcome);
  EXPECT_EQ(RowAtRead(1, 3), "Naam:    Bakker");
  EXPECT_EQ(RowAtRead(1, 7),
            Repeat(kLine, 2) + "C:\\KLANT.DBF" + Repeat(kLine, 59) + "Einde" + Repeat(kLine, 2));
  // The list area is rows 8-25, the current card in its middle.
  for (int row = 8; row < 16; ++row) EXPECT_EQ(RowAtRead(1, row), "") << row;
  EXPECT_EQ(RowAtRead(1, 16), "  Bakker               Zwolle");
  EXPECT_EQ(console().Attr(1, 16), reverseColour);
}

TEST_F(MainMenuTest, ListHeaderNamesTheColumnsAtTheirPlaces) {
  // Numeric names stand right-aligned over their column, formula fields
  // with their slot; the header lines up with the list lines below it.
  RunSession({.extra = {"@26", "DUBBEL,N,10,2,BEDRAG * 2", "@62", "3,1", "@63", "%1",
                        "NAAM      ,0", "%1", "BEDRAG    ,0", "%1", "DUBBEL    ,6"}},
             {Ext(FunctionKey(5))});
  EXPECT_EQ(RowAtRead(2, 3), "* Naam" + std::string(17, ' ') + "  Bedrag   6:Dubbel");
  EXPECT_EQ(RowAtRead(2, 14), "  Bakker" + std::string(19, ' ') + "7.00      14.00");
  EXPECT_EQ(console().Attr(1, 3), highColour);
}

class PagingTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    std::vector<TestRecord> records;
    for (int i = 1; i <= 40; ++i) {
      char n[4];
      std::snprintf(n, sizeof n, "%02d", i);
      records.push_back({{std::string("K") + n, "Plaats"}});
    }
    KlantOptions options;
    WriteLines("KLANT.DEF", KlantDef(options));
    records_ = records;
  }
  std::vector<TestRecord> records_;
};

TEST_F(PagingTest, PageKeysInTheListView) {
  WriteFile("KLANT.DBF", DbfBytes(KlantFields(), records_));
  name = "C:\\KLANT.DEF";
  ASSERT_TRUE(ReadSessionConfiguration(name, true));
  for (uint8_t k : {FunctionKey(5), kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyPgUp}) AnswerExt(k);
  AnswerExt(FunctionKey(7));
  AnswerExt(FunctionKey(7));
  RunMainMenu(name, showWelcome);
  EXPECT_EQ(RowAtRead(2, 14), "  K01                  Plaats");
  EXPECT_EQ(RowAtRead(3, 25), "  K12                  Plaats");  // down to the last row
  EXPECT_EQ(RowAtRead(4, 25), "  K33                  Plaats");  // a page of 21 on
  EXPECT_EQ(RowAtRead(5, 4), "  K12                  Plaats");   // up to the first row
  EXPECT_EQ(RowAtRead(6, 4), "  K01                  Plaats");   // a page back stops at the start
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{100, 180}}));
  EXPECT_EQ(console().Attr(1, 4), reverseColour);
}

// A page at the edge of the list area scrolls it by as many lines as cards
// were passed, each line in its own row; at the end the page stops with a beep.
TEST_F(PagingTest, PagesAtTheEdgeShowEveryLineInItsRow) {
  WriteFile("KLANT.DBF", DbfBytes(KlantFields(), records_));
  name = "C:\\KLANT.DEF";
  ASSERT_TRUE(ReadSessionConfiguration(name, true));
  for (uint8_t k : {FunctionKey(5), kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyPgUp}) AnswerExt(k);
  AnswerExt(FunctionKey(7));
  AnswerExt(FunctionKey(7));
  RunMainMenu(name, showWelcome);
  struct Case {
    int read;
    int first;  // the card on row 4
  };
  for (const Case& c : std::vector<Case>{{4, 12}, {5, 19}, {6, 19}, {7, 1}}) {
    for (int row = 4; row <= 25; ++row) {
      char line[81];
      std::snprintf(line, sizeof line, "  K%02d                  Plaats", c.first + row - 4);
      EXPECT_EQ(RowAtRead(c.read, row), line) << "read " << c.read << ", row " << row;
    }
  }
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{70, 220}, {100, 180}}));
  for (int row = 4; row <= 25; ++row)
    EXPECT_EQ(console().Attr(1, row), row == 4 ? reverseColour : normalColour) << row;
}

TEST_F(MainMenuTest, EscapeInTheBarMovesToEinde) {
  RunSession({}, {Key(kKeyEscape), Key(kKeyEnter), Ext(FunctionKey(7))}, false);
  EXPECT_NE(ScreensAtKeyReads()[2].find("Einde\xFFNolk"), std::string::npos);
  EXPECT_NE(ScreensAtKeyReads()[2].find("Laad\xFF"
                                        "andere\xFF"
                                        "configuratie"),
            std::string::npos);
  EXPECT_TRUE(endRequested);
  EXPECT_EQ(AnswersLeft(), 0u);
}

}  // namespace

namespace {

TEST_F(MainMenuTest, CtrlF1AloneBecomesTheLetterWOfTheWpShellItem) {
  // Without WP-Shell no item has the letter W: the bar refuses it as a plain
  // key (165 Hz), not as an unknown extended key (210 Hz).
  RunSession({}, {Ext(CtrlFunctionKey(1))});
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{165, 70}}));
  EXPECT_EQ(RowAtRead(2, 3), "Naam:    Bakker");
}

}  // namespace
