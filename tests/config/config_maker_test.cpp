// The configuration made for a table without one, read back by the
// configuration reader: accepted without a message, and giving the card,
// the list and the indexes its tables of fields call for.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "config/card_layout.h"
#include "config/config_maker.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/list_layout.h"
#include "support/card_file.h"
#include "table/table.h"

namespace {

struct Position {
  int column, row;
  bool operator==(const Position& other) const {
    return column == other.column && row == other.row;
  }
};

struct Case {
  const char* label;
  std::vector<TestField> fields;
  std::vector<int> indexes;    // field numbers, in order
  std::vector<Position> card;  // value positions, empty: not checked
  size_t listColumns;          // the first fields that fit in the list
};

std::vector<TestField> Narrow(int count) {
  std::vector<TestField> fields;
  for (int i = 1; i <= count; ++i) fields.push_back({"F" + std::to_string(i), 'C', 10});
  return fields;
}

class ConfigMakerTest : public CardFileTest {
 protected:
  // Makes the configuration of a table of fields and reads it.
  bool MakeAndRead(const std::string& name, const std::vector<TestField>& fields) {
    WriteFile(name + ".DBF", DbfBytes(fields, {}));
    Table table;
    if (!OpenTable(table, "C:\\" + name + ".DBF")) return false;
    std::vector<std::string> lines = MakeConfiguration(table, name, name + ".PRN");
    CloseTable(table);
    WriteFile(name + ".DEF", ConfigurationBytes(lines));
    std::string path = "C:\\" + name + ".DEF";
    return ReadConfiguration(path, true, true);
  }
};

TEST_F(ConfigMakerTest, CardListAndIndexesFollowTheFields) {
  const Case cases[] = {
      {"two columns; a wide field takes a row of its own",
       {{"NAAM", 'C', 20},
        {"PLAATS", 'C', 15},
        {"GEBDAT", 'D', 8},
        {"LID", 'L', 1},
        {"BEDRAG", 'N', 8, 2},
        {"OMSCHR", 'C', 40},
        {"CODE", 'C', 3}},
       {1, 2, 3, 6},
       {{16, 4}, {54, 4}, {16, 5}, {54, 5}, {16, 6}, {16, 7}, {16, 8}},
       5},
      {"no character field: one index on the first field",
       {{"NUMMER", 'N', 5}, {"DATUM", 'D', 8}, {"KLAAR", 'L', 1}},
       {1},
       {{16, 4}, {54, 4}, {16, 5}},
       3},
      {"the search index and a few more", Narrow(9), {1, 2, 3, 4}, {}, 7},
      {"too many for two columns: as many a row as fit",
       Narrow(40),
       {1, 2, 3, 4},
       {{9, 4}, {26, 4}, {43, 4}, {60, 4}, {9, 5}},
       7},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CloseTable(mainTable);
    CloseCurrentIndex();
    ResetConfiguration();
    ASSERT_TRUE(MakeAndRead("T" + std::to_string(++number), c.fields));
    EXPECT_TRUE(ScreensAtKeyReads().empty());  // no message waited for a key

    std::vector<int> indexes;
    for (int i = 1; i <= indexCount; ++i) indexes.push_back(indexDefs[i].fieldNumber);
    EXPECT_EQ(indexes, c.indexes);

    // Every field on the card, once, inside the frame, no two values
    // overlapping.
    ASSERT_EQ(cardLayout.items.count, c.fields.size());
    std::set<int> fieldsShown;
    std::set<std::pair<int, int>> cells;
    for (int i = 1; i <= cardLayout.items.count; ++i) {
      const CardItem& item = cardLayout.items[i];
      fieldsShown.insert(item.fieldNumber);
      EXPECT_GE(item.column, 2);
      EXPECT_LE(item.column + item.screenWidth - 1, 79) << i;
      EXPECT_LT(item.row, 2 + cardLayout.backgroundRows) << i;
      for (int col = item.column; col < item.column + item.screenWidth; ++col)
        EXPECT_TRUE(cells.insert({col, item.row}).second) << "field " << i << " column " << col;
      if (static_cast<size_t>(i) <= c.card.size()) {
        EXPECT_EQ((Position{item.column, item.row}), c.card[i - 1]) << i;
      }
    }
    EXPECT_EQ(fieldsShown.size(), c.fields.size());
    EXPECT_LE(cardLayout.backgroundRows, 18);

    EXPECT_EQ(listLayout.columns.count, c.listColumns);
    int width = listLayout.markColumn ? 2 : 0;
    for (int i = 1; i <= listLayout.columns.count; ++i)
      width += listLayout.columns[i].gap + listLayout.columns[i].width;
    EXPECT_LE(width, 80);
  }
}

}  // namespace
