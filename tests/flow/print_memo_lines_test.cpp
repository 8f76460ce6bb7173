// The lines a printed list reserves for the memo items of a card
// (ExtraCardLines) and for the texts of a layout (LayoutTextLines), read
// from a memo file beside a table.

#include <gtest/gtest.h>

#include "cards/table_slots.h"
#include "config/output_layout.h"
#include "flow/print_cards.h"
#include "support/cards_test.h"
#include "support/temp_drive.h"
#include "table/table.h"

namespace {

class PrintMemoLinesTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    MemoTableFiles files =
        MemoTableBytes({"een\r\ntwee\r\ndrie\r\nvier", "aaa bbb ccc", "Kort"}, 9);
    drive.WriteHostFile("KAART.DBT", files.dbt);
    drive.WriteHostFile("KAART.DBF", files.dbf);
    ASSERT_TRUE(OpenTable(memoTable, "C:\\KAART.DBF"));
    SetMainTableSlot(memoTable);
  }
  void TearDown() override {
    FreeOutputLayout(layout);
    CloseTable(memoTable);
    CardsTest::TearDown();
  }
  // layout := one item per entry: a field name and its attribute lines.
  void Make(
      const std::vector<std::pair<std::string, std::vector<std::pair<int, std::string>>>>& items) {
    FreeOutputLayout(layout);
    StartOutputLayout(layout, std::to_string(items.size()));
    for (const auto& [name, attributes] : items) {
      std::string line = name;
      line.resize(10, ' ');
      ASSERT_TRUE(OutputLine(layout, 1, line + ",0"));
      for (const auto& [sub, text] : attributes) ASSERT_TRUE(OutputLine(layout, sub, text));
    }
  }

  TempDrive drive;
  Table memoTable;
  OutputLayout layout;
};

TEST_F(PrintMemoLinesTest, MemoItemsCountTheirLinesOrTheLinesOfTheCurrentCardsMemo) {
  struct Case {
    const char* name;
    int record;
    std::vector<std::pair<std::string, std::vector<std::pair<int, std::string>>>> items;
    int extra;
  } cases[] = {
      {"no memo item", 1, {{"NAAM", {}}}, 0},
      {"lines given", 1, {{"NOTITIE", {{4, "3"}}}}, 3},
      {"lines given, no memo", 4, {{"NOTITIE", {{4, "2"}}}}, 2},
      {"the memo's own lines", 1, {{"NOTITIE", {}}}, 4},
      {"the lines of the card's memo, not of the one read before", 3, {{"NOTITIE", {}}}, 1},
      {"word wrap at the item's width", 2, {{"NOTITIE", {{3, "6"}}}}, 3},
      {"no memo", 4, {{"NOTITIE", {}}}, 0},
      {"two memo items", 1, {{"NOTITIE", {{4, "2"}}}, {"NAAM", {}}, {"NOTITIE", {{3, "8"}}}}, 6},
      {"a width of 0 takes one line", 1, {{"NOTITIE", {{3, "0"}}}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    currentRecord = 1;
    ASSERT_TRUE(LoadCurrentRecord(memoTable));  // the record buffer holds card 1
    currentRecord = c.record;
    Make(c.items);
    EXPECT_EQ(ExtraCardLines(layout), c.extra);
  }
}

TEST_F(PrintMemoLinesTest, LayoutTextLinesCountTheLineFeedsOfAllTexts) {
  Make({{"NAAM", {{99, "Naam:"}, {99, ""}, {199, ""}, {199, ""}}},
        {"NOTITIE", {{199, "a"}, {199, "b"}}},
        {"NAAM", {}}});
  EXPECT_EQ(LayoutTextLines(layout), 3);
  Make({{"NAAM", {}}});
  EXPECT_EQ(LayoutTextLines(layout), 0);
  FreeOutputLayout(layout);
  EXPECT_EQ(LayoutTextLines(layout), 0);
}

}  // namespace
