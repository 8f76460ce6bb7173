// A table the user named directly is only viewed: opened to read, nothing
// in or beside it written, and every message naming the user's own file,
// once. The table is reached through its link in the cache (here C:\CACHE).

#include <string>
#include <vector>

#include "../../tools/dbf_writer.h"
#include "table/table.h"
#include "table_test_support.h"

namespace {

using dbf_writer::Field;

class TableViewTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    ViewTable({"C:\\KLANT.DBF", "C:\\CACHE\\KLANT.DBF"}, "C:\\KLANT.DBF");
  }
  void TearDown() override {
    ViewTable({}, "");
    TableTest::TearDown();
  }
  // The table (with a memo field when memo is set) with three records and
  // the count 7 in its header, at C:\KLANT.DBF and its copy C:\CACHE\KLANT.DBF.
  std::string WriteTable(bool memo) {
    dbf_writer::Header header;
    header.version = memo ? 0x83 : 0x03;
    header.count = 7;
    std::vector<Field> fields = {{"NAAM", 'C', 6}};
    if (memo) fields.push_back({"NOTITIE", 'M', 10});
    std::vector<std::string> records;
    for (const char* name : {"Jansen", "Bakker", "Smit"})
      records.push_back(dbf_writer::Record(fields, {name, memo ? "         1" : ""}));
    const std::string bytes = dbf_writer::Table(header, fields, records);
    drive.WriteHostFile("KLANT.DBF", bytes);
    drive.WriteHostFile("CACHE/KLANT.DBF", bytes);
    return bytes;
  }
  size_t Shown(const std::string& text) {
    size_t count = 0;
    for (const std::string& message : Messages()) count += message.find(text) != std::string::npos;
    return count;
  }
};

TEST_F(TableViewTest, AWrongCountIsTakenFromTheSizeInMemoryWithOneMessage) {
  const std::string bytes = WriteTable(false);
  for (const char* path : {"C:\\KLANT.DBF", "C:\\CACHE\\KLANT.DBF"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(OpenTable(table, path));
    EXPECT_EQ(table.recordCount, 3);
    CloseTable(table);
  }
  EXPECT_EQ(Shown("Grootte van C:\\KLANT.DBF komt niet overeen"), 1u);
  EXPECT_EQ(Shown("CACHE"), 0u);
  EXPECT_EQ(drive.ReadHostFile("KLANT.DBF"), bytes);
  EXPECT_EQ(drive.ReadHostFile("CACHE/KLANT.DBF"), bytes);

  // A table that is not viewed has its count repaired, as before.
  ViewTable({}, "");
  ASSERT_TRUE(OpenTable(table, "C:\\CACHE\\KLANT.DBF"));
  CloseTable(table);
  EXPECT_EQ(drive.ReadHostFile("CACHE/KLANT.DBF")[4], 3);
}

TEST_F(TableViewTest, AMissingMemoFileIsNamedOnceAndNotMade) {
  WriteTable(true);
  for (const char* path : {"C:\\KLANT.DBF", "C:\\CACHE\\KLANT.DBF"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(OpenTable(table, path));
    EXPECT_FALSE(table.memoOpen);
    currentRecord = 1;
    char buffer[64];
    EXPECT_EQ(ReadMemo(table, 2, sizeof buffer, buffer), 0);
    EXPECT_EQ(ReadField(table, 1), "Jansen");
    CloseTable(table);
  }
  EXPECT_EQ(Shown("Memobestand C:\\KLANT.DBT ontbreekt"), 1u);
  EXPECT_FALSE(drive.HostFileExists("KLANT.DBT"));
  EXPECT_FALSE(drive.HostFileExists("CACHE/KLANT.DBT"));
}

TEST_F(TableViewTest, AnEmptyMemoFileIsLeftEmpty) {
  WriteTable(true);
  drive.WriteHostFile("KLANT.DBT", "");
  ASSERT_TRUE(OpenTable(table, "C:\\KLANT.DBF"));
  CloseTable(table);
  EXPECT_EQ(drive.ReadHostFile("KLANT.DBT"), "");
}

TEST_F(TableViewTest, TableMessagesNameTheUsersFile) {
  WriteTable(false);
  ASSERT_TRUE(OpenTable(table, "C:\\CACHE\\KLANT.DBF"));
  TakeMessages();
  currentRecord = 9;
  EXPECT_FALSE(LoadCurrentRecord(table));
  EXPECT_EQ(ReadField(table, 5), "");
  EXPECT_EQ(Shown("Kaart 9 van C:\\KLANT.DBF bestaat niet."), 1u);
  EXPECT_EQ(Shown("Veldnummer 5 van C:\\KLANT.DBF buiten bereik."), 1u);
}

}  // namespace
