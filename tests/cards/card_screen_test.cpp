// The card screen: the values of the current card at their places, memo
// items over several rows, and what is left undrawn.

#include "cards/card_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cards/formula_fields.h"
#include "cards/table_slots.h"
#include "config/card_layout.h"
#include "screen/colours.h"
#include "screen/video.h"
#include "support/cards_test.h"
#include "support/temp_drive.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CardScreenTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    UseFields({{"NAAM", 'C', 12}, {"GEBDAT", 'D', 8}, {"LID", 'L', 1}, {"PRIJS", 'N', 8, 2}});
    Put("NAAM", "Jansen");
    Put("GEBDAT", "19901024");
    Put("LID", "J");
    Put("PRIJS", "   12.50");
    console().Fill('.', 7);
  }
  void Card(const std::string& header, const std::vector<std::string>& items) {
    ASSERT_TRUE(StartCardLayout(header));
    for (const std::string& line : items) {
      int sub = line[0] == '%' ? std::stoi(line.substr(1, 3)) : 1;
      ASSERT_TRUE(CardLine(sub, line[0] == '%' ? line.substr(5) : line));
    }
  }
};

TEST_F(CardScreenTest, ValuesAreWrittenAtTheirPlacesInTheHighColour) {
  Card("10,5", {"NAAM      ,14,4,0", "GEBDAT    ,14,5,0", "%014 3", "%013 11", "%255 ",
                "LID       ,14,6,0"});
  ShowCardFields(cardLayout);
  EXPECT_EQ(console().Text(13, 4, 14), ".Jansen      .");
  EXPECT_EQ(console().Text(14, 5, 12), "wo.24-10-90.");
  EXPECT_EQ(console().Text(14, 6, 4), "Ja .");
  EXPECT_EQ(console().Attr(14, 4), highColour);
  EXPECT_EQ(console().Attr(13, 4), 7);
  EXPECT_EQ(currentAttribute, normalColour);
  EXPECT_EQ(CardItemText(cardLayout, 2, false).str(), "19901024   ");
}

TEST_F(CardScreenTest, EmptyValuesAreWrittenAsBlanks) {
  Card("10,5", {"GEBDAT    ,14,5,0", "%014 3", "%013 11", "%255 ", "LID       ,14,6,0"});
  Put("GEBDAT", "");
  Put("LID", "N");
  ShowCardFields(cardLayout);
  EXPECT_EQ(console().Text(14, 5, 12), "           .");
  EXPECT_EQ(console().Text(14, 6, 3), "Nee");
  Put("LID", " ");
  ShowCardFields(cardLayout);
  EXPECT_EQ(console().Text(14, 6, 4), "   .");
}

TEST_F(CardScreenTest, ItemsBelowTheCardAreNotDrawn) {
  Card("3,5", {"NAAM      ,14,5,0", "NAAM      ,14,6,0"});  // rows 3-5
  ShowCardFields(cardLayout);
  EXPECT_EQ(console().Text(14, 5, 6), "Jansen");
  EXPECT_EQ(console().Text(14, 6, 6), "......");
}

TEST_F(CardScreenTest, FormulaItemsWaitWhileAKeyIsWaiting) {
  DefineFormulaField("TOTAAL", 'N', 8, 2, "PRIJS * 2");
  Card("10,5", {"NAAM      ,14,4,0", "TOTAAL    ,14,5,6"});
  console().PushKey('x');
  ShowCardFields(cardLayout);
  EXPECT_EQ(console().Text(14, 4, 6), "Jansen");
  EXPECT_EQ(console().Text(14, 5, 8), "........");
  console().keys.clear();
  ShowCardFields(cardLayout);
  EXPECT_EQ(console().Text(14, 5, 8), "   25.00");
}

TEST_F(CardScreenTest, FormulasAreComputedAfreshForEachCard) {
  DefineFormulaField("TOTAAL", 'N', 8, 2, "PRIJS * 2");
  Card("10,5", {"TOTAAL    ,14,5,6"});
  ShowCardFields(cardLayout);
  EXPECT_EQ(console().Text(14, 5, 8), "   25.00");
  Put("PRIJS", "    1.25");
  ShowCardFields(cardLayout);
  EXPECT_EQ(console().Text(14, 5, 8), "    2.50");
}

TEST_F(CardScreenTest, AnUnreadableCardLeavesTheScreenAsItWas) {
  Card("10,5", {"NAAM      ,14,4,0"});
  currentRecord = 5;
  AnswerMessages();
  ShowCardFields(cardLayout);
  EXPECT_EQ(console().Text(14, 4, 6), "......");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].substr(0, 8), "Kaart 5 ");
  EXPECT_EQ(currentAttribute, normalColour);
}

class MemoItemTest : public CardScreenTest {
 protected:
  void Open(const std::string& memo) {
    std::vector<int> blocks;
    drive_.WriteHostFile("KAART.DBT", DbtBytes({memo}, blocks));
    drive_.WriteHostFile("KAART.DBF", DbfBytes({{"NAAM", 'C', 10}, {"NOTITIE", 'M', 10}},
                                               {{" ", "Jansen", std::to_string(blocks[0])}}, true));
    ASSERT_TRUE(OpenTable(table, "C:\\KAART.DBF"));
    SetMainTableSlot(table);
    currentRecord = 1;
  }
  void TearDown() override {
    CloseTable(table);
    CardScreenTest::TearDown();
  }
  TempDrive drive_;
};

TEST_F(MemoItemTest, AMemoIsWrappedOverItsRows) {
  Open("Dit is een lange tekst");
  Card("10,5", {"NOTITIE   ,14,4,0", "%013 10", "%255 "});
  ShowCardFields(cardLayout);
  EXPECT_EQ(console().Text(14, 4, 11), "Dit is    .");
  EXPECT_EQ(console().Text(14, 5, 11), "een lange .");
  EXPECT_EQ(console().Text(14, 6, 11), "...........");
}

TEST_F(MemoItemTest, RowsAfterTheMemoAreBlank) {
  Open("Kort");
  Card("10,5", {"NOTITIE   ,14,4,0", "%013 10", "%255 "});
  ShowCardFields(cardLayout);
  EXPECT_EQ(console().Text(14, 4, 10), "Kort      ");
  EXPECT_EQ(console().Text(14, 5, 10), "          ");
}

TEST_F(MemoItemTest, OnTheLastRowOnlyTheFirstLineIsShown) {
  Open("Dit is een lange tekst");
  Card("10,5", {"NOTITIE   ,14,12,0", "%013 10", "%255 "});  // rows 3-12
  ShowCardFields(cardLayout);
  EXPECT_EQ(console().Text(14, 12, 10), "Dit is    ");
  EXPECT_EQ(console().Text(14, 13, 10), "..........");
}

}  // namespace
