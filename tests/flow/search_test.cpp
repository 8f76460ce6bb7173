// "Zoek" (F2) on the card file KLANT: the prompt, the key field, completion,
// switching indexes with Tab, Shift+Tab and F5, and abandoning the search.

#include <gtest/gtest.h>

#include "config/index_defs.h"
#include "flow/main_menu.h"
#include "flow/session.h"
#include "index/index_file.h"
#include "support/klant_card_file.h"
#include "screen/key_codes.h"
#include "table/table.h"

namespace {

class SearchTest : public KlantTest {
 protected:
  // Reads KLANT with the indexes and runs the main menu: F2, then keys
  // (a text token is typed), then "Einde Nolk".
  void Search(int indexes, const std::vector<std::string>& keys) {
    KlantOptions options;
    options.indexes = indexes;
    WriteKlant(options);
    std::string name = "C:\\KLANT.DEF";
    ASSERT_TRUE(ReadSessionConfiguration(name, true));
    AnswerExt(FunctionKey(2));
    for (const std::string& k : keys) {
      if (k == "Enter")
        AnswerKey(kKeyEnter);
      else if (k == "Esc")
        AnswerKey(kKeyEscape);
      else if (k == "Tab")
        AnswerKey(kKeyTab);
      else if (k == "S-Tab")
        AnswerExt(kKeyShiftTab);
      else if (k == "F2")
        AnswerExt(FunctionKey(2));
      else if (k == "F5")
        AnswerExt(FunctionKey(5));
      else if (k == "Down")
        AnswerExt(kKeyDown);
      else if (k == "Up")
        AnswerExt(kKeyUp);
      else
        AnswerText(k);
    }
    AnswerExt(FunctionKey(7));
    AnswerExt(FunctionKey(7));
    bool showWelcome = true;
    RunMainMenu(name, showWelcome);
  }
};

TEST_F(SearchTest, PromptNamesTheIndexAndOffersSwitchingOnlyWithMoreIndexes) {
  Search(1, {"Esc"});
  EXPECT_EQ(RowAtRead(2, 1), "Zoek op NAAM.   F1=Opheffen   F2=Bevestigen");
  ResetMainMenu();
  Search(2, {"Esc"});
  EXPECT_EQ(RowAtRead(-3, 1),
            "Zoek op NAAM.   F1=Opheffen   F2=Bevestigen   F5 of TAB=Wissel index");
}

TEST_F(SearchTest, KeyFieldIsCentredOnRow14AndCompletesWhatIsTyped) {
  Search(1, {"J", "Enter"});
  // Key length 20: the field starts at column 39 - 10.
  EXPECT_EQ(RowAtRead(2, 14).substr(28, 20), "BAKKER              ");
  EXPECT_EQ(RowAtRead(3, 14).substr(28, 20), "JANSEN              ");
  EXPECT_EQ(RowAtRead(4, 3), "Naam:    Jansen");
  EXPECT_EQ(RowAtRead(4, 1), "Zoek   Lijst  Dos  Afdruk   Einde");
}

TEST_F(SearchTest, TypedTextWithoutAKeyClicksAndStaysOnTheNearestKey) {
  Search(1, {"JX", "F2"});
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{85, 123}}));
  EXPECT_EQ(RowAtRead(-2, 3), "Naam:    Jansen");
}

TEST_F(SearchTest, EscapeLeavesTheCardThatWasCurrent) {
  Search(1, {"M", "Esc"});
  EXPECT_EQ(RowAtRead(3, 14).substr(28, 6), "MULDER");
  EXPECT_EQ(RowAtRead(4, 3), "Naam:    Bakker");
}

TEST_F(SearchTest, ArrowKeysMoveInTheKeyFieldNotInTheMainList) {
  Search(1, {"Down", "Down", "Enter"});
  EXPECT_EQ(RowAtRead(3, 14).substr(28, 8), "DE VRIES");
  EXPECT_EQ(RowAtRead(4, 14).substr(28, 6), "JANSEN");
  EXPECT_EQ(RowAtRead(5, 3), "Naam:    Jansen");
}

TEST_F(SearchTest, TabSwitchesToTheNextIndexWithTheSameCard) {
  Search(3, {"J", "Tab", "Esc"});
  EXPECT_EQ(RowAtRead(4, 1).substr(0, 15), "Zoek op PLAATS.");
  // Key length 15: the field starts at column 39 - 7.
  EXPECT_EQ(RowAtRead(4, 14).substr(31, 15), "UTRECHT        ");
  EXPECT_EQ(RowAtRead(5, 3), "Naam:    Jansen");
  EXPECT_EQ(currentIndex, 1);  // the session has ended: the state is reset
}

TEST_F(SearchTest, ShiftTabSwitchesBackwardsAroundTheIndexes) {
  Search(3, {"S-Tab", "S-Tab", "Esc"});
  EXPECT_EQ(RowAtRead(3, 1).substr(0, 15), "Zoek op GEBDAT.");
  EXPECT_EQ(RowAtRead(3, 14).substr(34, 8), "19811224");  // key length 8: column 35
  EXPECT_EQ(RowAtRead(4, 1).substr(0, 15), "Zoek op PLAATS.");
  EXPECT_EQ(RowAtRead(4, 14).substr(31, 6), "ZWOLLE");
}

TEST_F(SearchTest, F5ChoosesAnIndexFromTheMenuOfIndexNames) {
  Search(3, {"S-Tab", "F5", "Up", "Up", "Enter", "Esc"});
  EXPECT_EQ(RowAtRead(4, 1),
            "Huidige index is GEBDAT.   Kies indexveld met \x18\x19 en RETURN.   F1=Opheffen");
  EXPECT_EQ(RowAtRead(4, 4).substr(64, 10), "NAAM      ");
  EXPECT_EQ(RowAtRead(4, 6).substr(64, 10), "GEBDAT    ");
  EXPECT_EQ(RowAtRead(7, 1).substr(0, 13), "Zoek op NAAM.");
}

}  // namespace

namespace {

TEST_F(SearchTest, TabWithOneIndexStartsTheSearchOverOnTheSameCard) {
  Search(1, {"J", "Tab", "Enter"});
  EXPECT_EQ(RowAtRead(4, 1), "Zoek op NAAM.   F1=Opheffen   F2=Bevestigen");
  EXPECT_EQ(RowAtRead(4, 14).substr(28, 6), "JANSEN");
  EXPECT_EQ(RowAtRead(5, 3), "Naam:    Jansen");
}

}  // namespace
