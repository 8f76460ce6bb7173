// The card layout: its header, background lines, items and their
// normalisation, automatic placement and the attribute lines.

#include "config/card_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cards/card_screen.h"
#include "cards/formula_fields.h"
#include "cards/memo_text.h"
#include "config/progress.h"
#include "config/settings.h"
#include "screen/colours.h"
#include "support/cards_test.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CardLayoutTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    ResetProgress();
    UseFields({{"NAAM", 'C', 20},
               {"BEDRAG", 'N', 20, 2},
               {"GEBDAT", 'D', 8},
               {"LID", 'L', 1},
               {"NOTITIE", 'M', 10},
               {"TIJD", 'C', 5, 1}});
  }
  // Starts a card and adds one item from a section-61 line.
  const CardItem& Item(const std::string& line, const std::string& header = "20,10") {
    EXPECT_TRUE(StartCardLayout(header));
    EXPECT_TRUE(CardLine(1, line));
    return cardLayout.items.Last();
  }
};

TEST_F(CardLayoutTest, TheHeaderGivesRowsAndCapacity) {
  ASSERT_TRUE(StartCardLayout("30,10"));
  ASSERT_TRUE(cardLayout.Exists());
  EXPECT_EQ(cardLayout.firstRow, 3);
  EXPECT_EQ(cardLayout.lastRow, 25);  // 23 rows at most
  EXPECT_EQ(cardLayout.firstColumn, 1);
  EXPECT_EQ(cardLayout.lastColumn, 80);
  EXPECT_EQ(cardLayout.items.capacity, 10);
  EXPECT_EQ(cardLayout.background.size(), 23u * 80u);
  EXPECT_EQ(cardLayout.backgroundRows, 0);
  EXPECT_EQ(console().Text(3, 9, 23), " Inlezen kaart weergave");
}

TEST_F(CardLayoutTest, AHeaderWithAZeroIsIgnored) {
  for (const char* header : {"5,0", "0,5", "", "-3,4"}) {
    EXPECT_TRUE(StartCardLayout(header)) << header;
    EXPECT_FALSE(cardLayout.Exists()) << header;
  }
  ASSERT_TRUE(StartCardLayout("8,2"));
  EXPECT_TRUE(StartCardLayout("5,0"));
  EXPECT_EQ(cardLayout.lastRow, 10);  // the layout before stays
}

TEST_F(CardLayoutTest, ASecondHeaderStartsAnew) {
  Item("NAAM      ,14,4,0");
  ASSERT_TRUE(StartCardLayout("4,3"));
  EXPECT_EQ(cardLayout.items.count, 0);
  EXPECT_EQ(cardLayout.lastRow, 6);
}

TEST_F(CardLayoutTest, LinesWithoutTheirHeaderOrItemAreRejected) {
  EXPECT_FALSE(AddBackgroundLine("Naam:"));
  EXPECT_FALSE(CardLine(1, "NAAM      ,14,4,0"));
  ASSERT_TRUE(StartCardLayout("4,3"));
  for (int sub : {13, 14, 21, 31, 44, 255}) EXPECT_FALSE(CardLine(sub, "5")) << sub;
  EXPECT_TRUE(CardLine(1, "NAAM      ,14,4,0"));
  EXPECT_TRUE(CardLine(13, "5"));
  EXPECT_TRUE(CardLine(99, "anything"));  // unknown sub-numbers are accepted
}

TEST_F(CardLayoutTest, BackgroundLinesFillRowsInTheirColours) {
  ASSERT_TRUE(StartCardLayout("2,3"));
  std::string frame = "\xDA\xC4\xC4 Naam";  // ┌── Naam
  ASSERT_TRUE(AddBackgroundLine(frame));
  ASSERT_TRUE(AddBackgroundLine(std::string(90, 'x')));
  EXPECT_TRUE(AddBackgroundLine("te veel"));  // all rows filled: ignored
  EXPECT_EQ(cardLayout.backgroundRows, 2);
  EXPECT_EQ(cardLayout.BackgroundCell(1, 1).ch, 0xDA);
  EXPECT_EQ(cardLayout.BackgroundCell(1, 1).attr, frameColour);
  EXPECT_EQ(cardLayout.BackgroundCell(5, 1).ch, 'N');
  EXPECT_EQ(cardLayout.BackgroundCell(5, 1).attr, normalColour);
  EXPECT_EQ(cardLayout.BackgroundCell(80, 1).ch, ' ');
  EXPECT_EQ(cardLayout.BackgroundCell(80, 2).ch, 'x');

  // Colours read after the background take effect at the end of reading.
  frameColour = 0x1E;
  normalColour = 0x17;
  ColourBackground();
  EXPECT_EQ(cardLayout.BackgroundCell(1, 1).attr, 0x1E);
  EXPECT_EQ(cardLayout.BackgroundCell(5, 1).attr, 0x17);
  EXPECT_EQ(cardLayout.BackgroundCell(80, 2).attr, 0x17);
}

TEST_F(CardLayoutTest, AnItemTakesItsFieldAndPosition) {
  const CardItem& item = Item("naam      ,14,4,0");
  EXPECT_EQ(item.fieldNumber, 1);
  EXPECT_EQ(item.recordOffset, 1);
  EXPECT_EQ(item.recordWidth, 20);
  EXPECT_EQ(item.screenWidth, 20);
  EXPECT_EQ(item.column, 14);
  EXPECT_EQ(item.row, 4);
  EXPECT_EQ(item.kind, 'C');
  EXPECT_EQ(item.slot, 0);
  EXPECT_FALSE(item.isProtected);
  EXPECT_EQ(item.order, 1);
}

TEST_F(CardLayoutTest, ANameNotFilledOutIsTheDeletionFlag) {
  const CardItem& item = Item("NAAM,10,5,0");
  EXPECT_EQ(item.fieldNumber, 0);
  EXPECT_EQ(item.recordOffset, 0);
  EXPECT_EQ(item.recordWidth, 1);
  EXPECT_EQ(item.screenWidth, 1);
  EXPECT_TRUE(item.isProtected);
}

TEST_F(CardLayoutTest, FieldsOfEachTypeAreNormalised) {
  const struct {
    const char* line;
    char kind;
    int screenWidth;
    int recordWidth;
    int decimals;
  } cases[] = {
      {"BEDRAG    ,14,4,0", 'N', 14, 20, 2}, {"GEBDAT    ,14,4,0", 'D', 8, 8, 0},
      {"LID       ,14,4,0", 'L', 3, 1, 0},   {"NOTITIE   ,14,4,0", 'M', 50, 10, 2},
      {"TIJD      ,14,4,0", 'T', 5, 5, 0},  // a character field with 1 decimal: a time
  };
  for (const auto& c : cases) {
    const CardItem& item = Item(c.line);
    EXPECT_EQ(item.kind, c.kind) << c.line;
    EXPECT_EQ(item.screenWidth, c.screenWidth) << c.line;
    EXPECT_EQ(item.recordWidth, c.recordWidth) << c.line;
    EXPECT_EQ(item.decimals, c.decimals) << c.line;
  }
}

TEST_F(CardLayoutTest, ANumberWiderThanTheCardShowsItsValue) {
  // BEDRAG is 20 wide: cut to 14 record bytes it showed the blanks in front
  // of the number and the first digits only.
  Put("BEDRAG", std::string(15, ' ') + "12.50");
  Item("BEDRAG    ,14,4,0");
  EXPECT_EQ(CardItemText(cardLayout, 1, true).str(), std::string(9, ' ') + "12.50");
}

TEST_F(CardLayoutTest, ADateAndTimeShowsItsTimeAfterTheDate) {
  UseFields({{"STEMPEL", 'D', kDateTimeWidth}, {"NAAM", 'C', 5}});
  Put("STEMPEL", "19901024134500");
  Put("NAAM", "Jan");
  const CardItem& item = Item("STEMPEL   ,14,4,0");
  EXPECT_EQ(item.recordWidth, kDateTimeWidth);
  EXPECT_EQ(item.screenWidth, 19);
  EXPECT_EQ(CardItemText(cardLayout, 1, true).str(), "24-10-1990 13:45:00");
}

TEST_F(CardLayoutTest, AttributesAndANewNormalisation) {
  const struct {
    const char* field;
    int row;
    std::vector<std::pair<int, const char*>> attributes;
    char kind;
    int screenWidth;
    int decimals;
  } cases[] = {
      {"GEBDAT", 4, {{14, "0"}, {13, "8"}}, 'D', 8, 0},
      {"GEBDAT", 4, {{14, "4"}, {13, "20"}}, 'D', 14, 4},
      {"GEBDAT", 4, {{14, "1"}, {13, "11"}}, 'D', 11, 3},
      {"GEBDAT", 4, {{14, "12"}, {13, "8"}}, 'D', 18, 10},
      {"NOTITIE", 24, {{14, "4"}}, 'M', 50, 2},
      {"NOTITIE", 10, {{14, "0"}}, 'M', 50, 1},
      {"BEDRAG", 4, {{13, "6"}, {14, "5"}}, 'N', 6, 4},
      {"BEDRAG", 4, {{13, "2"}, {14, "1"}}, 'N', 2, 0},
      {"NAAM", 4, {{13, "40"}}, 'C', 20, 0},            // not wider than the record
      {"NAAM", 4, {{31, "f"}, {13, "5"}}, 'f', 12, 0},  // kinds are kept as written
      {"NAAM", 4, {{31, "K"}}, 'K', 40, 0},
      {"NAAM", 4, {{31, "Q"}}, 'C', 20, 0},
      {"TIJD", 4, {{13, "8"}}, 'T', 5, 0},  // not wider than the record (5)
  };
  for (const auto& c : cases) {
    std::string line = c.field;
    line.resize(10, ' ');
    const CardItem& item = Item(line + ",14," + std::to_string(c.row) + ",0");
    for (const auto& [sub, value] : c.attributes) ASSERT_TRUE(CardLine(sub, value));
    ASSERT_TRUE(CardLine(255, ""));
    EXPECT_EQ(item.kind, c.kind) << c.field << " " << item.screenWidth;
    EXPECT_EQ(item.screenWidth, c.screenWidth) << c.field;
    EXPECT_EQ(item.decimals, c.decimals) << c.field;
  }
}

TEST_F(CardLayoutTest, ItemsStayOnTheScreen) {
  const CardItem& item = Item("NAAM      ,75,4,0");
  EXPECT_EQ(item.screenWidth, 6);  // up to column 80
  ASSERT_TRUE(CardLine(31, "F"));
  ASSERT_TRUE(CardLine(255, ""));
  EXPECT_EQ(item.screenWidth, 6);
}

TEST_F(CardLayoutTest, ItemsOffTheScreenArePlacedDownTheCard) {
  ASSERT_TRUE(StartCardLayout("4,10"));  // rows 3-6
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(CardLine(1, "NAAM      ,0,0,0"));
  std::vector<std::pair<int, int>> places;
  for (int j = 1; j <= cardLayout.items.count; ++j) {
    places.push_back({cardLayout.items[j].column, cardLayout.items[j].row});
  }
  // Down the left half, then on from the top of the right half.
  EXPECT_THAT(places, ElementsAre(std::pair(14, 3), std::pair(14, 4), std::pair(14, 5),
                                  std::pair(53, 3), std::pair(53, 4), std::pair(53, 5)));
}

TEST_F(CardLayoutTest, FormulaFieldsAreReadFromSlot6) {
  DefineFormulaField("TOTAAL", 'N', 10, 2, "BEDRAG * 2");
  const CardItem& item = Item("TOTAAL    ,14,4,6");
  EXPECT_EQ(item.slot, 6);
  EXPECT_EQ(item.fieldNumber, 1);
  EXPECT_EQ(item.screenWidth, 10);
  EXPECT_TRUE(item.isProtected);
  // Any other slot is the main table.
  EXPECT_EQ(Item("NAAM      ,14,4,3").slot, 0);
}

TEST_F(CardLayoutTest, The76thItemIsReported) {
  ASSERT_TRUE(StartCardLayout("20,75"));
  for (int i = 0; i < 75; ++i) ASSERT_TRUE(CardLine(1, "NAAM      ,14,4,0"));
  AnswerMessages();
  EXPECT_TRUE(CardLine(1, "NAAM      ,14,4,0"));
  EXPECT_EQ(cardLayout.items.count, 75);
  EXPECT_THAT(messages, ElementsAre("Veldnummer 76 buiten bereik."));
}

TEST_F(CardLayoutTest, ItemsBeyondTheCapacityGrowTheArray) {
  ASSERT_TRUE(StartCardLayout("20,1"));
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(CardLine(1, "NAAM      ,14," + std::to_string(4 + i) + ",0"));
  EXPECT_EQ(cardLayout.items.count, 3);
  EXPECT_EQ(cardLayout.items[3].row, 6);
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(CardLayoutTest, PathsComeFromTheMainConfigurationsDirectory) {
  defDirectory = "C:\\KAART\\";
  Item("NAAM      ,14,4,0");
  ASSERT_TRUE(CardLine(42, "n"));
  ASSERT_TRUE(CardLine(44, "0123456789PLAATJE.PCX"));
  EXPECT_EQ(cardLayout.items.Last().text44, "0123456789C:\\KAART\\PLAATJE.PCX");
  ASSERT_TRUE(CardLine(31, "F"));
  ASSERT_TRUE(CardLine(51, "FOTO.PCX"));
  EXPECT_EQ(cardLayout.items.Last().text51, "C:\\KAART\\FOTO.PCX");
  ASSERT_TRUE(CardLine(51, "D:FOTO.PCX"));
  EXPECT_EQ(cardLayout.items.Last().text51, "D:FOTO.PCX");
  ASSERT_TRUE(CardLine(51, "\\FOTO.PCX"));
  EXPECT_EQ(cardLayout.items.Last().text51, "\\FOTO.PCX");
  ASSERT_TRUE(CardLine(31, "C"));
  ASSERT_TRUE(CardLine(51, "FOTO.PCX"));
  EXPECT_EQ(cardLayout.items.Last().text51, "FOTO.PCX");
  defDirectory.clear();
}

TEST_F(CardLayoutTest, StoredAttributes) {
  Item("NAAM      ,14,4,0");
  ASSERT_TRUE(CardLine(21, "2,4,6"));
  ASSERT_TRUE(CardLine(24, "q"));
  ASSERT_TRUE(CardLine(61, "Nee"));
  ASSERT_TRUE(CardLine(71, "Ja"));
  ASSERT_TRUE(CardLine(81, "7"));
  const CardItem& item = cardLayout.items.Last();
  EXPECT_EQ(item.labelColumn, 2);
  EXPECT_EQ(item.labelRow, 4);
  EXPECT_EQ(item.labelLength, 6);
  EXPECT_EQ(item.hotKey, 'Q');
  EXPECT_FALSE(item.isProtected);
  EXPECT_TRUE(item.attribute71);
  EXPECT_EQ(item.order, 7);
}

TEST_F(CardLayoutTest, TheLabelIsFoundLeftOfTheField) {
  ASSERT_TRUE(StartCardLayout("4,4"));
  ASSERT_TRUE(AddBackgroundLine("\xB3 Geb. datum:  "));
  ASSERT_TRUE(CardLine(1, "GEBDAT    ,16,3,0"));
  const CardItem& item = cardLayout.items.Last();
  EXPECT_EQ(item.labelColumn, 3);
  EXPECT_EQ(item.labelRow, 3);
  EXPECT_EQ(item.labelLength, 10);
  EXPECT_EQ(item.hotKey, 'G');
  // Without a label the field is its own label.
  ASSERT_TRUE(CardLine(1, "NAAM      ,14,5,0"));
  EXPECT_EQ(cardLayout.items.Last().labelColumn, 14);
  EXPECT_EQ(cardLayout.items.Last().labelRow, 5);
  EXPECT_EQ(cardLayout.items.Last().labelLength, 20);
}

TEST_F(CardLayoutTest, AMemoItemAllocatesTheMemoBuffer) {
  Item("NAAM      ,14,4,0");
  EXPECT_EQ(MemoBuffer(), nullptr);
  ASSERT_TRUE(CardLine(1, "NOTITIE   ,14,5,0"));
  EXPECT_NE(MemoBuffer(), nullptr);
}

TEST_F(CardLayoutTest, FreeingEmptiesTheLayout) {
  Item("NAAM      ,14,4,0");
  FreeCardLayout();
  EXPECT_FALSE(cardLayout.Exists());
  EXPECT_EQ(cardLayout.items.count, 0);
  EXPECT_TRUE(cardLayout.background.empty());
}

}  // namespace
