// The list layout: its header, columns and their normalisation.

#include "config/list_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cards/memo_text.h"
#include "config/progress.h"
#include "support/cards_test.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ListLayoutTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    ResetProgress();
    UseFields({{"NAAM", 'C', 20},
               {"BEDRAG", 'N', 8, 2},
               {"GROOT", 'N', 20, 1},
               {"GEBDAT", 'D', 8},
               {"LID", 'L', 1},
               {"NOTITIE", 'M', 10}});
  }
  const ListColumn& Column(const std::string& line) {
    EXPECT_TRUE(ListLine(1, line));
    return listLayout.columns.Last();
  }
};

TEST_F(ListLayoutTest, TheHeaderGivesCountAndMarkColumn) {
  ASSERT_TRUE(StartListLayout("3,1"));
  EXPECT_TRUE(listLayout.Exists());
  EXPECT_EQ(listLayout.columns.capacity, 3);
  EXPECT_TRUE(listLayout.markColumn);
  EXPECT_EQ(console().Text(3, 9, 23), " Inlezen lijst weergave");
  ASSERT_TRUE(StartListLayout("2"));
  EXPECT_FALSE(listLayout.markColumn);
  EXPECT_TRUE(StartListLayout("0"));  // ignored
  EXPECT_EQ(listLayout.columns.capacity, 2);
}

TEST_F(ListLayoutTest, MoreThan75ColumnsAreReportedAndGiveNoLayout) {
  ASSERT_TRUE(StartListLayout("3"));
  AnswerMessages();
  EXPECT_TRUE(StartListLayout("76"));
  EXPECT_THAT(messages, ElementsAre("Veldnummer 76 buiten bereik."));
  EXPECT_FALSE(listLayout.Exists());
  EXPECT_FALSE(ListLine(1, "NAAM      ,0"));
}

TEST_F(ListLayoutTest, LinesWithoutTheirHeaderOrColumnAreRejected) {
  EXPECT_FALSE(ListLine(1, "NAAM      ,0"));
  ASSERT_TRUE(StartListLayout("3"));
  for (int sub : {2, 3, 4, 5, 255}) EXPECT_FALSE(ListLine(sub, "1")) << sub;
  EXPECT_TRUE(ListLine(1, "NAAM      ,0"));
  EXPECT_TRUE(ListLine(7, "1"));
}

TEST_F(ListLayoutTest, ColumnsTakeTheirFieldsInOrder) {
  ASSERT_TRUE(StartListLayout("3"));
  const ListColumn first = Column("NAAM      ,0");
  const ListColumn second = Column("bedrag    ,0");
  EXPECT_EQ(first.fieldNumber, 1);
  EXPECT_EQ(first.gap, 0);
  EXPECT_FALSE(first.align);
  EXPECT_EQ(first.width, 20);
  EXPECT_EQ(second.fieldNumber, 2);
  EXPECT_EQ(second.recordOffset, 21);
  EXPECT_EQ(second.gap, 1);
  EXPECT_TRUE(second.align);
  EXPECT_EQ(second.width, 8);
  EXPECT_EQ(second.decimals, 2);
}

TEST_F(ListLayoutTest, ColumnsOfEachTypeAreNormalised) {
  const struct {
    const char* field;
    std::vector<std::pair<int, const char*>> attributes;
    char kind;
    int width;
    int decimals;
  } cases[] = {
      {"LID", {}, 'L', 3, 0},
      {"NOTITIE", {}, 'M', 40, 0},
      {"NOTITIE", {{3, "78"}}, 'M', 78, 0},
      {"NAAM", {{3, "90"}}, 'C', 20, 0},
      {"GROOT", {}, 'N', 14, 1},
      {"BEDRAG", {{3, "6"}}, 'N', 6, 2},  // one or two decimals are kept
      {"BEDRAG", {{4, "7"}}, 'N', 8, 6},
      {"BEDRAG", {{3, "2"}}, 'N', 2, 0},
      {"GEBDAT", {}, 'D', 8, 0},
      {"GEBDAT", {{3, "11"}}, 'D', 11, 3},
      {"GEBDAT", {{3, "25"}}, 'D', 20, 12},
      {"LID", {{3, "5"}}, 'L', 3, 0},
      {"NAAM", {{3, "0"}}, 'C', 20, 0},  // width 0 leaves the width alone
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(StartListLayout("2"));
    std::string line = c.field;
    line.resize(10, ' ');
    const ListColumn& column = Column(line + ",0");
    for (const auto& [sub, value] : c.attributes) ASSERT_TRUE(ListLine(sub, value));
    ASSERT_TRUE(ListLine(255, ""));
    EXPECT_EQ(column.kind, c.kind) << c.field;
    EXPECT_EQ(column.width, c.width) << c.field;
    EXPECT_EQ(column.decimals, c.decimals) << c.field;
  }
}

TEST_F(ListLayoutTest, GapAlignAndSlot) {
  ASSERT_TRUE(StartListLayout("2"));
  Column("NAAM      ,0");
  const ListColumn& column = Column("NAAM      ,6");
  ASSERT_TRUE(ListLine(2, "3"));
  ASSERT_TRUE(ListLine(5, "Nee"));
  EXPECT_EQ(column.gap, 3);
  EXPECT_FALSE(column.align);
  EXPECT_EQ(column.slot, 6);
  EXPECT_EQ(column.fieldNumber, 0);  // no formula field of that name
  EXPECT_EQ(Column("NAAM      ,2").slot, 0);
}

TEST_F(ListLayoutTest, The76thColumnIsReported) {
  ASSERT_TRUE(StartListLayout("75"));
  for (int i = 0; i < 75; ++i) ASSERT_TRUE(ListLine(1, "NAAM      ,0"));
  AnswerMessages();
  EXPECT_TRUE(ListLine(1, "NAAM      ,0"));
  EXPECT_EQ(listLayout.columns.count, 75);
  EXPECT_THAT(messages, ElementsAre("Veldnummer 76 buiten bereik."));
}

TEST_F(ListLayoutTest, AMemoColumnAllocatesTheMemoBuffer) {
  ASSERT_TRUE(StartListLayout("1"));
  EXPECT_EQ(MemoBuffer(), nullptr);
  Column("NOTITIE   ,0");
  EXPECT_NE(MemoBuffer(), nullptr);
  FreeListLayout();
  EXPECT_FALSE(listLayout.Exists());
  EXPECT_THAT(messages, IsEmpty());
}

}  // namespace
