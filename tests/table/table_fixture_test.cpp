// Tables written by python3-dbf, read back field by field and memo by memo;
// and the files must be byte for byte the same after reading them.

#include <cstdio>
#include <string>
#include <vector>

#include "../../tools/make_table_writer.h"
#include "table/memo.h"
#include "table/table.h"
#include "table_test_support.h"

namespace {

using V = FixtureValue;

const char kFields[] =
    "NAAM C(20); GEBDAT D; LID L; BEDRAG N(8,2); AANTAL N(4,0); NOTITIE M; OMSCHR C(100); CODE "
    "C(3)";

std::string LongMemo() {
  std::string text;
  for (int i = 0; text.size() < 1500; ++i)
    text += "regel " + std::to_string(i) + " van de notitie. ";
  text.resize(1500);
  return text;
}

std::string Hundred() {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "0123456789";
  return text;
}

// What each record holds, and how the program must read it back.
struct Row {
  bool deleted;
  std::string naam, gebdat;
  V lid;
  std::string bedrag, aantal, memo, omschr, code;
  // Expected texts of ReadField.
  std::string lidText, bedragText, aantalText;
};

std::vector<Row> Rows() {
  return {
      {false, "Jansen", "19901024", V::Logical(true), "12.5", "7", LongMemo(), Hundred(), "ABC",
       "Ja ", "   12.50", "   7"},
      {false, "de Vri\x89s", "", V::Logical(false), "-3.25", "0", "", "", "X", "Nee", "   -3.25",
       "   0"},
      {true, "Bakker", "20000229", V::Null(), "0", "12", "Kort.", "kort", "Z", "   ", "    0.00",
       "  12"},
  };
}

std::vector<FixtureRecord> Records() {
  std::vector<FixtureRecord> records;
  for (const Row& r : Rows()) {
    records.push_back({r.deleted,
                       {V::Text(r.naam), r.gebdat.empty() ? V::Null() : V::Date(r.gebdat), r.lid,
                        V::Number(r.bedrag), V::Number(r.aantal), V::Text(r.memo),
                        V::Text(r.omschr), V::Text(r.code)}});
  }
  return records;
}

std::string Padded(const std::string& text, size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}

class FixtureTableTest : public TableTest {};

TEST_F(FixtureTableTest, StructureIsReadAsWritten) {
  WRITE_PYTHON_TABLE_OR_SKIP("KLANT.DBF", kFields, Records());
  ASSERT_TRUE(OpenTable(table, "C:\\KLANT.DBF"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(table.recordCount, 3);
  EXPECT_EQ(table.recordLength, 1 + 20 + 8 + 1 + 8 + 4 + 10 + 100 + 3);
  EXPECT_EQ(table.headerLength, 32 * 9 + 1);
  EXPECT_TRUE(table.memoOpen);
  struct Expected {
    const char* name;
    char type;
    int offset, width, decimals;
  } expected[] = {
      {"*", 'C', 0, 1, 0},         {"NAAM", 'C', 1, 20, 0},    {"GEBDAT", 'D', 21, 8, 0},
      {"LID", 'L', 29, 1, 0},      {"BEDRAG", 'N', 30, 8, 2},  {"AANTAL", 'N', 38, 4, 0},
      {"NOTITIE", 'M', 42, 10, 0}, {"OMSCHR", 'C', 52, 80, 0}, {"CODE", 'C', 152, 3, 0},
  };
  ASSERT_EQ(table.fieldCount, 8);
  for (int i = 0; i <= 8; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(table.fields[i].name, expected[i].name);
    EXPECT_EQ(table.fields[i].type, expected[i].type);
    EXPECT_EQ(table.fields[i].offset, expected[i].offset);
    EXPECT_EQ(table.fields[i].width, expected[i].width);
    EXPECT_EQ(table.fields[i].decimals, expected[i].decimals);
  }
}

TEST_F(FixtureTableTest, EveryFieldOfEveryRecordReadsAsStored) {
  WRITE_PYTHON_TABLE_OR_SKIP("KLANT.DBF", kFields, Records());
  ASSERT_TRUE(OpenTable(table, "C:\\KLANT.DBF"));
  std::vector<Row> rows = Rows();
  for (size_t k = 1; k <= rows.size(); ++k) {
    const Row& row = rows[k - 1];
    SCOPED_TRACE("record " + std::to_string(k));
    currentRecord = int32_t(k);
    ASSERT_TRUE(LoadCurrentRecord(table));
    EXPECT_EQ(ReadField(table, 0), row.deleted ? "*" : " ");
    EXPECT_EQ(ReadField(table, 1), Padded(row.naam, 20));
    EXPECT_EQ(ReadField(table, 2), row.gebdat.empty() ? std::string(8, ' ') : row.gebdat);
    EXPECT_EQ(ReadField(table, 3), row.lidText);
    EXPECT_EQ(ReadField(table, 4), row.bedragText);
    EXPECT_EQ(ReadField(table, 5), row.aantalText);
    EXPECT_EQ(ReadField(table, 7), Padded(row.omschr, 80));
    EXPECT_EQ(ReadField(table, 8), Padded(row.code, 3));

    std::vector<char> buffer(2048, 'x');
    uint16_t length = ReadMemo(table, 6, uint16_t(buffer.size()), buffer.data());
    // Every memo python3-dbf writes, the empty one too, ends with its mark.
    ASSERT_EQ(length, row.memo.size() + 1);
    EXPECT_EQ(std::string(buffer.data(), length), row.memo + "\x1A");
    EXPECT_EQ(buffer[length], 0) << "the rest of the buffer is cleared";
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FixtureTableTest, ReadingLeavesTableAndMemoFileUnchanged) {
  WRITE_PYTHON_TABLE_OR_SKIP("KLANT.DBF", kFields, Records());
  std::string tableBefore = drive.ReadHostFile("KLANT.DBF");
  std::string memoBefore = drive.ReadHostFile("KLANT.DBT");
  ASSERT_TRUE(OpenTable(table, "C:\\KLANT.DBF"));
  std::vector<char> buffer(512);
  for (int32_t k = 0; k <= table.recordCount; ++k) {
    currentRecord = k;
    ASSERT_TRUE(LoadCurrentRecord(table));
    for (int f = 0; f <= table.fieldCount; ++f) ReadField(table, f);
    ReadMemo(table, 6, uint16_t(buffer.size()), buffer.data());
    ForgetRecord(table);
  }
  CloseTable(table);
  EXPECT_EQ(drive.ReadHostFile("KLANT.DBF"), tableBefore);
  EXPECT_EQ(drive.ReadHostFile("KLANT.DBT"), memoBefore);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace

namespace {

// The sample table of tools/make_table_writer.h (used by the benches) reads
// back record for record and memo for memo.
TEST_F(FixtureTableTest, SampleTableOfTheBenchesReadsBack) {
  const uint32_t kCount = 300;
  ASSERT_TRUE(sample_table::Write(drive.HostPath("SAMPLE.DBF"), kCount, true));
  ASSERT_TRUE(OpenTable(table, "C:\\SAMPLE.DBF"));
  ASSERT_EQ(table.recordCount, int32_t(kCount));
  ASSERT_EQ(table.fieldCount, 7);
  std::vector<char> memo(2048);
  for (uint32_t k = 1; k <= kCount; ++k) {
    SCOPED_TRACE(k);
    currentRecord = int32_t(k);
    std::string expected = sample_table::Record(k, true, 0);
    for (int f = 0; f < 7; ++f) {
      const FieldDef& def = table.fields[f];
      EXPECT_EQ(ReadField(table, f), GetFieldText(expected, def.type, def.offset, def.width))
          << def.name;
    }
    std::string text = sample_table::MemoText(k);
    uint16_t length = ReadMemo(table, 7, uint16_t(memo.size()), memo.data());
    EXPECT_EQ(std::string(memo.data(), length), text.empty() ? "" : text + "\x1A");
  }
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
