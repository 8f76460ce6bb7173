// Memo files of the kinds after dBASE III: the dBASE IV .DBT with its block
// length and counted memos, the FoxPro .FPT with its typed blocks, and the
// memo fields of Visual FoxPro that hold their block as binary bytes.

#include <string>
#include <vector>

#include "../../tools/dbf_writer.h"
#include "table/table.h"
#include "table_test_support.h"

namespace {

using dbf_writer::Field;

class MemoKindsTest : public TableTest {
 protected:
  // Writes T.DBF of the version with a field NAAM and a memo field, one
  // record a memo block (0: none), and the memo file as given.
  void WriteTable(uint8_t version, int memoWidth, const std::vector<uint32_t>& blocks,
                  const std::string& memoName, const std::string& memoBytes) {
    dbf_writer::Header header;
    header.version = version;
    const std::vector<Field> fields = {{"NAAM", 'C', 4}, {"NOTITIE", 'M', memoWidth}};
    std::vector<std::string> records;
    for (uint32_t block : blocks) {
      std::string number = memoWidth == 4 ? dbf_writer::Integer32(int32_t(block))
                           : block == 0   ? std::string(10, ' ')
                                          : dbf_writer::Fit(std::to_string(block), 10, true);
      records.push_back(" Naam" + number);
    }
    drive.WriteHostFile("T.DBF", dbf_writer::Table(header, fields, records));
    if (!memoName.empty()) drive.WriteHostFile(memoName, memoBytes);
  }
  // The memo of record n as ReadMemo gives it into a new buffer of size
  // bytes (read from the file: the memo read last is forgotten).
  std::string Memo(int32_t n, uint16_t size = 2048) {
    ForgetRecord(table);
    currentRecord = n;
    std::string buffer(size, '\0');
    const uint16_t length = ReadMemo(table, 2, size, buffer.data());
    return buffer.substr(0, length);
  }
};

TEST_F(MemoKindsTest, DbaseFourMemosAreCountedInBlocksOfTheirHeader) {
  const std::string longText(700, 'x');
  for (int blockLength : {512, 64}) {
    SCOPED_TRACE(blockLength);
    std::vector<uint32_t> blocks;
    const std::string dbt =
        dbf_writer::Dbase4Memo({"Eerste\r\nregel", longText}, blocks, blockLength);
    WriteTable(0x8B, 10, {blocks[0], blocks[1], 0}, "T.DBT", dbt);
    ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
    ASSERT_TRUE(table.memoOpen);
    // The leader is no part of the text, and the text ends at its length.
    EXPECT_EQ(Memo(1), "Eerste\r\nregel\x1A");
    EXPECT_EQ(Memo(2), longText + "\x1A");
    EXPECT_EQ(Memo(2, 100), std::string(99, 'x') + "\x1A");
    EXPECT_EQ(Memo(3), "");
    CloseTable(table);
  }
  // A memo without the leader is read as a dBASE III one.
  std::vector<uint32_t> blocks;
  WriteTable(0x8B, 10, {1}, "T.DBT", dbf_writer::Dbase3Memo({"oud"}, blocks));
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  EXPECT_EQ(Memo(1), "oud\x1A");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MemoKindsTest, FoxProMemosAreTypedAndOnlyTextIsShown) {
  std::vector<uint32_t> blocks;
  const std::string fpt = dbf_writer::FoxProMemo({{1, "Belt terug."},
                                                  {0, std::string("\x89PNG\r\n\x1A\n", 8)},
                                                  {2, "\xD0\xCF\x11\xE0"},
                                                  {7, "??"},
                                                  {1, std::string(100, 'y')}},
                                                 blocks, 32);
  for (const auto& [version, width] : std::vector<std::pair<uint8_t, int>>{{0xF5, 10}, {0x30, 4}}) {
    SCOPED_TRACE(int(version));
    WriteTable(version, width, {blocks[0], blocks[1], blocks[2], blocks[3], blocks[4], 0}, "T.FPT",
               fpt);
    ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
    ASSERT_TRUE(table.memoOpen);
    EXPECT_EQ(Memo(1), "Belt terug.\x1A");
    EXPECT_EQ(Memo(2), "<afbeelding>\x1A");
    EXPECT_EQ(Memo(3), "<object>\x1A");
    EXPECT_EQ(Memo(4), "<binair>\x1A");
    EXPECT_EQ(Memo(5), std::string(100, 'y') + "\x1A");
    EXPECT_EQ(Memo(6), "");
    CloseTable(table);
  }
}

TEST_F(MemoKindsTest, AMemoPastTheEndOfItsFileEndsWhereTheFileDoes) {
  std::vector<uint32_t> blocks;
  std::string fpt = dbf_writer::FoxProMemo({{1, std::string(40, 'z')}}, blocks, 32);
  fpt.resize(fpt.size() - 20);  // its length says 40; 20 of them are gone
  WriteTable(0xF5, 10, {blocks[0], 99}, "T.FPT", fpt);
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  const std::string cut = Memo(1);
  ASSERT_FALSE(cut.empty());
  EXPECT_EQ(cut.back(), '\x1A');
  EXPECT_LT(cut.size(), 42u);
  EXPECT_EQ(Memo(2).back(), '\x1A');  // a block beyond the file
}

TEST_F(MemoKindsTest, AMissingMemoFileOfAnotherKindIsNotCreated) {
  for (uint8_t version : {uint8_t(0xF5), uint8_t(0x8B), uint8_t(0x30)}) {
    SCOPED_TRACE(int(version));
    WriteTable(version, version == 0x30 ? 4 : 10, {1}, "", "");
    ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
    EXPECT_FALSE(table.memoOpen);
    EXPECT_EQ(Memo(1), "");
    EXPECT_FALSE(drive.HostFileExists("T.FPT"));
    EXPECT_FALSE(drive.HostFileExists("T.DBT"));
    CloseTable(table);
  }
}

}  // namespace
