// The index key of a card, as the index build asks for it record by record.

#include "cards/index_key.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cards/formula_fields.h"
#include "cards/table_slots.h"
#include "config/list_layout.h"
#include "index/index_build.h"
#include "index/index_cursor.h"
#include "index/index_file.h"
#include "support/cards_test.h"
#include "support/temp_drive.h"

namespace {

class IndexKeyTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    drive_.WriteHostFile(
        "KAART.DBF", DbfBytes({{"NAAM", 'C', 20},
                               {"PLAATS", 'C', 15},
                               {"NR", 'N', 6},
                               {"GEBDAT", 'D', 8},
                               {"LID", 'L', 1},
                               {"NOTITIE", 'C', 40}},
                              {{" ", "Jansen", "Utrecht", "    42", "19901024", "J",
                                "caf\x82 op de hoek, met een lange naam erbij"},
                               {"*", "de Vries", "Assen", "     7", "19890101", "F", "tab\t\x01"},
                               {" ", "", "", "", "", "", "  a  b  "}},
                              false));
    ASSERT_TRUE(OpenTable(table, "C:\\KAART.DBF"));
    SetMainTableSlot(table);
  }
  void TearDown() override {
    CloseTable(table);
    CardsTest::TearDown();
  }
  // The key of record n by field (0: the list line).
  std::string Key(int record, const std::string& field, int slot = 0) {
    Table& source = slot == kFormulaSlot ? formulaTable : table;
    SetIndexKeySource(table, field.empty() ? 0 : FindField(source, field), slot, listLayout);
    keyValid = false;
    std::string key;
    IndexKeyOfCard(record, key);
    return key;
  }
  TempDrive drive_;
};

TEST_F(IndexKeyTest, KeysOfFields) {
  EXPECT_EQ(Key(1, "NAAM"), "JANSEN");  // trailing blanks dropped, upper case
  EXPECT_TRUE(keyValid);
  EXPECT_EQ(Key(1, "NR"), "    42");        // leading blanks kept: numbers sort
  EXPECT_EQ(Key(1, "GEBDAT"), "19901024");  // dates sort as stored
  EXPECT_EQ(Key(3, "NAAM"), " ");           // an empty key is one blank
  EXPECT_TRUE(keyValid);
}

TEST_F(IndexKeyTest, KeysAreTheStoredBytesCutAndUpperCased) {
  struct Case {
    int record;
    const char* field;
    const char* key;
  } const cases[] = {
      {1, "LID", "J"},                                      // a logical field as shown in its width
      {2, "LID", "N"},                                      // F is no
      {3, "LID", " "},                                      // unknown: blanks, one left
      {1, "NOTITIE", "CAF\x82 OP DE HOEK, MET EEN LANGE"},  // 30 kept; bytes above z stay
      {2, "NOTITIE", "TAB"},                                // control characters end it too
      {3, "NOTITIE", "  A  B"},                             // leading blanks stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Key(c.record, c.field), c.key) << c.field << " of record " << c.record;
    EXPECT_EQ(keyValid, c.record != 2) << c.field << " of record " << c.record;
  }
}

// The keys a build cuts from the stored records on its workers are those
// read one by one, over every field kind such a key can have; a formula
// field and the list line are never cut.
TEST_F(IndexKeyTest, KeysCutFromTheStoredRecordsAreTheKeysOfTheCards) {
  CloseTable(table);
  const std::vector<std::vector<std::string>> records = {
      {" ", "jansen", "Utrecht", "    42", "19901024", "T", "aaa" + std::string(28, ' ') + "z"},
      {"*", "de Vries", "Assen", "     7", "19890101", "F", "tab\t\x01"},
      {" ", "", "", "", "", "Y", "  a  b  "},
      {" ", "\x01ctl", "tab\tx", " -3.50", "2000", "?", "\xe9t\xe9 \x82"},
      {" ", "z", "  ", "      ", "        ", "n", std::string(40, 'q')},
      {" ", "Zz", "x", "     1", "19000101", "N", "Z"},
      {" ", "cut short", "", "", "", "J", ""},
  };
  drive_.WriteHostFile("KEYS.DBF", DbfBytes({{"NAAM", 'C', 20},
                                             {"PLAATS", 'C', 15},
                                             {"NR", 'N', 6},
                                             {"GEBDAT", 'D', 8},
                                             {"LID", 'L', 1},
                                             {"NOTITIE", 'C', 40}},
                                            records, false));
  ASSERT_TRUE(OpenTable(table, "C:\\KEYS.DBF"));
  SetMainTableSlot(table);
  // The last record ends one byte short: it is left to be read one by one.
  const int whole = static_cast<int>(records.size()) - 1;
  std::filesystem::resize_file(drive_.HostPath("KEYS.DBF"),
                               table.headerLength + (whole + 1) * table.recordLength - 1);
  std::string bytes;
  ASSERT_EQ(ReadStoredRecords(table, 1, whole + 1, bytes), whole);
  for (const char* field : {"NAAM", "PLAATS", "NR", "GEBDAT", "LID", "NOTITIE"}) {
    SetIndexKeySource(table, FindField(table, field), 0, listLayout);
    Table* cutFrom = nullptr;
    RecordKeyCut cut;
    ASSERT_TRUE(KeysOfStoredRecords(&cutFrom, &cut)) << field;
    EXPECT_EQ(cutFrom, &table);
    cut.keyLength = 30;
    for (int record = 1; record <= whole; ++record) {
      char key[30];
      const int length = CutRecordKey(cut, bytes.data() + (record - 1) * table.recordLength,
                                      table.recordLength, key);
      const std::string read = Key(record, field);
      EXPECT_EQ(length >= 0, keyValid) << field << " of record " << record;
      if (length >= 0) {
        EXPECT_EQ(std::string(key, length), read) << field << " of record " << record;
      }
    }
  }
  DefineFormulaField("WOONPLAATS", 'C', 30, 0, "PLAATS");
  Table* cutFrom = nullptr;
  RecordKeyCut cut;
  SetIndexKeySource(table, FindField(formulaTable, "WOONPLAATS"), kFormulaSlot, listLayout);
  EXPECT_FALSE(KeysOfStoredRecords(&cutFrom, &cut));
  SetIndexKeySource(table, 0, 0, listLayout);
  EXPECT_FALSE(KeysOfStoredRecords(&cutFrom, &cut));
}

TEST_F(IndexKeyTest, AKeyLeavesTheCurrentRecordAsItWas) {
  currentRecord = 3;
  EXPECT_EQ(Key(1, "NAAM"), "JANSEN");
  EXPECT_EQ(currentRecord, 3);
  // Each key comes from its own record, whichever was read before it.
  EXPECT_EQ(Key(3, "NAAM"), " ");
  EXPECT_EQ(Key(1, "PLAATS"), "UTRECHT");
}

TEST_F(IndexKeyTest, DeletedRecordsAreNotIndexed) {
  EXPECT_EQ(Key(2, "NAAM"), "DE VRIES");
  EXPECT_FALSE(keyValid);
}

TEST_F(IndexKeyTest, ARecordBeyondTheLastGivesTheEmptyKey) { EXPECT_EQ(Key(4, "NAAM"), ""); }

TEST_F(IndexKeyTest, WithoutAFieldTheKeyIsTheStartOfTheListLine) {
  ASSERT_TRUE(StartListLayout("3"));
  ASSERT_TRUE(ListLine(1, "NAAM      ,0"));
  ASSERT_TRUE(ListLine(1, "PLAATS    ,0"));
  ASSERT_TRUE(ListLine(1, "NR        ,0"));  // starts at 38: beyond the key
  std::string key = Key(1, "");
  EXPECT_EQ(key, "JANSEN               UTRECHT  ");
  EXPECT_EQ(key.size(), 30u);
}

TEST_F(IndexKeyTest, FormulaFieldsAreComputedForEachRecord) {
  DefineFormulaField("WOONPLAATS", 'C', 30, 0, "PLAATS - ' ' + NAAM");
  EXPECT_EQ(Key(1, "WOONPLAATS", kFormulaSlot), "UTRECHT JANSEN");
  EXPECT_EQ(Key(2, "WOONPLAATS", kFormulaSlot), "ASSEN DE VRIES");
}

TEST_F(IndexKeyTest, TheBuildTakesItsKeysFromTheCards) {
  SetIndexKeySource(table, FindField(table, "NAAM"), 0, listLayout);
  InitIndexCache();
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, "C:\\KAART.IX1", 20));
  std::vector<std::pair<std::string, int32_t>> entries;
  IndexCursor cursor(index);
  for (cursor.SeekToFirst(); cursor.ok(); cursor.NextKey())
    entries.push_back({cursor.key(), cursor.record()});
  CloseIndex(index);
  // The deleted record is left out; the blank key sorts first.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].second, 3);
  EXPECT_EQ(entries[1].first.substr(0, 6), "JANSEN");
  EXPECT_EQ(entries[1].second, 1);
}

}  // namespace
