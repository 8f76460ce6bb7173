// List lines: columns at their grid positions or after the text before them,
// the width asked for, and the mark column.

#include "cards/list_lines.h"

#include <gtest/gtest.h>

#include "cards/formula_fields.h"
#include "config/list_layout.h"
#include "screen/video.h"
#include "support/cards_test.h"

namespace {

class ListLinesTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    UseFields({{"NAAM", 'C', 20},
               {"PLAATS", 'C', 15},
               {"GEBDAT", 'D', 8},
               {"LID", 'L', 1},
               {"NR", 'N', 4}});
    Put("NAAM", "Jansen");
    Put("PLAATS", "Utrecht");
    Put("GEBDAT", "19901024");
    Put("LID", "J");
    Put("NR", "  42");
  }
  // A list layout from section-63 lines: "NAME" adds a column, "%sub value"
  // sets an attribute of the last one.
  void List(const std::string& header, const std::vector<std::string>& lines) {
    ASSERT_TRUE(StartListLayout(header));
    for (const std::string& line : lines) {
      if (line[0] == '%') {
        ASSERT_TRUE(ListLine(std::stoi(line.substr(1, 3)), line.substr(5)));
      } else {
        std::string name = line;
        name.resize(10, ' ');
        ASSERT_TRUE(ListLine(1, name + ",0"));
      }
    }
  }
  std::string Line(int width = 80) { return ListLineText(listLayout, width).str(); }
};

TEST_F(ListLinesTest, AlignedColumnsStandAtTheirGridPositions) {
  List("2", {"NAAM", "PLAATS"});
  std::string line = Line();
  EXPECT_EQ(line.substr(0, 6), "Jansen");
  EXPECT_EQ(line.find("Utrecht"), 21u);  // position 22 = 1 + 20 + 1
  EXPECT_EQ(line.size(), 80u);
}

TEST_F(ListLinesTest, UnalignedColumnsFollowTheTextBefore) {
  List("2", {"NAAM", "PLAATS", "%005 N"});
  EXPECT_EQ(Line().substr(0, 15), "Jansen Utrecht ");
  List("2", {"NAAM", "PLAATS", "%005 N", "%002 3"});
  EXPECT_EQ(Line().substr(0, 17), "Jansen   Utrecht ");
}

TEST_F(ListLinesTest, TrailingBlanksOfAValueAreDropped) {
  Put("LID", "N");
  List("3", {"LID", "NAAM", "%005 N", "PLAATS", "%005 N"});
  EXPECT_EQ(Line().substr(0, 20), "Nee Jansen Utrecht  ");
  Put("LID", "J");
  EXPECT_EQ(Line().substr(0, 20), "Ja Jansen Utrecht   ");
}

TEST_F(ListLinesTest, DatesAreShownInTheirForm) {
  List("2", {"GEBDAT", "%003 11", "%255 ", "NR"});
  EXPECT_EQ(Line().substr(0, 16), "wo.24-10-90   42");
}

TEST_F(ListLinesTest, ColumnsBeyondTheWidthAreLeftOut) {
  List("3", {"NAAM", "PLAATS", "NR"});  // NR starts at 38
  // The line may run on past the width; what lies in the width is the same.
  EXPECT_EQ(Line(30).substr(0, 30), "Jansen               Utrecht  ");
  EXPECT_EQ(Line(80).substr(0, 41), "Jansen               Utrecht           42");
  // A column met when the line is already full is left out.
  Put("NAAM", std::string(20, 'n'));
  List("3", {"NAAM", "PLAATS", "%002 15", "%005 N", "NR", "%005 N"});
  EXPECT_EQ(Line(30).find("42"), std::string::npos);
}

TEST_F(ListLinesTest, FormulaColumns) {
  DefineFormulaField("DUBBEL", 'N', 6, 0, "NR * 2");
  ASSERT_TRUE(StartListLayout("2"));
  ASSERT_TRUE(ListLine(1, "NAAM      ,0"));
  ASSERT_TRUE(ListLine(1, "DUBBEL    ,6"));
  EXPECT_EQ(Line().substr(0, 27), "Jansen                   84");
  Put("NR", "   5");
  EXPECT_EQ(Line().substr(0, 27), "Jansen                   10");
}

TEST_F(ListLinesTest, AnUnreadableCardGivesABlankLine) {
  List("1", {"NAAM"});
  currentRecord = 3;
  AnswerMessages();
  EXPECT_EQ(Line(40), std::string(40, ' '));
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ListLinesTest, DrawnLinesBeginWithTheMarkColumn) {
  console().Fill('.', 7);
  List("2,1", {"NAAM", "PLAATS"});
  DrawListLine(listLayout, false, 10);
  DrawListLine(listLayout, true, 11);
  EXPECT_EQ(console().Text(1, 10, 9), "  Jansen ");
  EXPECT_EQ(console().Text(1, 11, 9), "* Jansen ");
  EXPECT_EQ(console().Text(24, 10, 7), "Utrecht");
  EXPECT_EQ(console().Text(80, 10, 1), " ");
  List("2", {"NAAM"});
  DrawListLine(listLayout, true, 12);
  EXPECT_EQ(console().Text(1, 12, 7), "Jansen ");
}

}  // namespace
