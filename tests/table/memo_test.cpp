// The memo file: creating a missing one, reading memos of every length into
// buffers of every size, the remembered memo, and damaged memo files.

#include <map>
#include <string>
#include <vector>

#include "raw_table.h"
#include "support/fault_fs.h"
#include "table/memo.h"
#include "table/table.h"
#include "table_test_support.h"

namespace {

const RawLayout kMemoLayout{{{"NAAM", 'C', 10}, {"NOTITIE", 'M', 10}, {"TWEEDE", 'M', 10}}, 0x83};

// A memo file of `size` bytes (whole blocks when 0) with texts placed at the
// start of the given blocks.
std::string Dbt(const std::map<int, std::string>& texts, size_t size = 0) {
  std::string bytes(512, '\0');
  bytes[0] = 1;
  for (const auto& [block, text] : texts) {
    size_t at = size_t(block) * 512;
    if (bytes.size() < at + text.size()) bytes.resize(at + text.size(), '\0');
    bytes.replace(at, text.size(), text);
  }
  bytes.resize(size ? size : (bytes.size() + 511) / 512 * 512, '\0');
  return bytes;
}

std::string Letters(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += char('a' + i % 26);
  return text;
}

class MemoTest : public TableTest {
 protected:
  // A table whose records hold the given memo field texts.
  void Open(const std::vector<std::vector<std::string>>& records, const std::string& dbt) {
    drive.WriteHostFile("T.DBF", RawTable(kMemoLayout, records));
    drive.WriteHostFile("T.DBT", dbt);
    ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
    ASSERT_TRUE(table.memoOpen);
  }
  std::string Read(int32_t record, int field, uint16_t max) {
    currentRecord = record;
    buffer.assign(max, '#');
    uint16_t length = ReadMemo(table, field, max, buffer.data());
    return std::string(buffer.data(), length);
  }
  std::vector<char> buffer;
};

TEST_F(MemoTest, MissingMemoFileIsCreated) {
  drive.WriteHostFile("T.DBF", RawTable(kMemoLayout, {{"JAN", "", ""}}));
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  EXPECT_TRUE(table.memoOpen);
  EXPECT_EQ(TakeMessages(),
            std::vector<std::string>{"Memobestand C:\\T.DBT aangemaakt. Druk op een toets."});
  EXPECT_EQ(drive.ReadHostFile("T.DBT"), std::string("\x01\0\0\0", 4) + std::string(508, '\0'));
  EXPECT_EQ(table.fieldCount, 3);
}

TEST_F(MemoTest, EmptyMemoFileGetsItsHeaderBlock) {
  drive.WriteHostFile("T.DBF", RawTable(kMemoLayout, {{"JAN", "", ""}}));
  drive.WriteHostFile("T.DBT", "");
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(drive.ReadHostFile("T.DBT"), std::string("\x01\0\0\0", 4) + std::string(508, '\0'));
}

TEST_F(MemoTest, TableWithoutMemoFlagHasNoMemoFile) {
  RawLayout layout = kMemoLayout;
  layout.version = 0x03;
  drive.WriteHostFile("T.DBF", RawTable(layout, {{"JAN", "1", ""}}));
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  EXPECT_FALSE(table.memoOpen);
  EXPECT_FALSE(drive.HostFileExists("T.DBT"));
  char buffer[16];
  currentRecord = 1;
  EXPECT_EQ(ReadMemo(table, 2, sizeof buffer, buffer), 0);
}

TEST_F(MemoTest, MemoFileThatCannotBeCreatedLeavesTheTableUsable) {
  drive.WriteHostFile("T.DBF", RawTable(kMemoLayout, {{"JAN", "1", ""}}));
  FaultFileSystem faults(drive.fs());
  ScopedFileSystem use(faults);
  faults.Fail(FsOp::kCreate, "T.DBT", 5);
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  EXPECT_FALSE(table.memoOpen);
  EXPECT_EQ(table.memo, nullptr);
  EXPECT_EQ(TakeMessages(),
            std::vector<std::string>{"Cre\x89"
                                     "er C:\\T.DBT: Operatie niet toegestaan. Druk op een toets."});
  EXPECT_EQ(Read(1, 2, 100), "");
  currentRecord = 1;
  EXPECT_EQ(ReadField(table, 1), "JAN       ");
  CloseTable(table);
}

TEST_F(MemoTest, MemoLengthsAndBuffers) {
  std::string s600 = Letters(600);
  std::string s511 = Letters(511);
  Open({{"A", "1", ""},           // 600 characters over two blocks
        {"B", "        12", ""},  // number right-aligned after eight blanks
        {"C", "3         ", ""},  // left-aligned
        {"D", "", ""},            // blank: no memo
        {"E", "abc", ""},         // no number
        {"F", "0", ""},           // block 0 is no memo
        {"G", "-3", ""},          // nor is a negative number
        {"H", "4", "3"},          // the end mark as 512th byte
        {"I", "3 4", ""}},        // two numbers are no number
       Dbt({{1, s600 + "\x1A\x1A"},
            {3, "kort\x1A"},
            {4, s511 + "\x1A"},
            {5, "volgend blok\x1A"},
            {12, "twaalf\x1A"}}));
  struct Case {
    int32_t record;
    int field;
    uint16_t max;
    std::string text;
  } cases[] = {
      {1, 2, 2048, s600 + "\x1A"},
      {1, 2, 512, s600.substr(0, 511) + "\x1A"},
      {1, 2, 601, s600 + "\x1A"},
      {1, 2, 600, s600.substr(0, 599) + "\x1A"},
      {1, 2, 1, "\x1A"},
      {1, 2, 0, ""},
      {2, 2, 100, "twaalf\x1A"},
      {3, 2, 100, "kort\x1A"},
      {4, 2, 100, ""},
      {5, 2, 100, ""},
      {6, 2, 100, ""},
      {7, 2, 100, ""},
      {8, 2, 2048, s511 + "\x1A"},
      {8, 3, 2048, "kort\x1A"},
      {9, 2, 100, ""},
      {1, 1, 100, ""},  // not a memo field
      {1, 4, 100, ""},  // no such field
      {1, 0, 100, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("record " + std::to_string(c.record) + " field " + std::to_string(c.field) +
                 " max " + std::to_string(c.max));
    ForgetRecord(table);
    EXPECT_EQ(Read(c.record, c.field, c.max), c.text);
    // Beyond the memo the buffer is cleared.
    for (size_t i = c.text.size(); !c.text.empty() && i < c.max; ++i) ASSERT_EQ(buffer[i], 0) << i;
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MemoTest, BlocksReadPerMemo) {
  FaultFileSystem faults(drive.fs());
  ScopedFileSystem use(faults);
  Open({{"A", "1", ""}, {"B", "2", ""}, {"C", "12", ""}},
       Dbt({{1, Letters(511) + "\x1A"}, {2, Letters(1100) + "\x1A"}, {12, "twaalf\x1A"}}));
  struct Case {
    int32_t record;
    int blocks;
  } cases[] = {{1, 1}, {2, 3}, {3, 1}};
  for (const Case& c : cases) {
    int before = faults.Calls(FsOp::kRead, "T.DBT");
    int seeksBefore = faults.Calls(FsOp::kSeek, "T.DBT");
    ForgetRecord(table);
    Read(c.record, 2, 2048);
    EXPECT_EQ(faults.Calls(FsOp::kRead, "T.DBT") - before, c.blocks) << c.record;
    EXPECT_LE(faults.Calls(FsOp::kSeek, "T.DBT") - seeksBefore, c.blocks) << c.record;
  }
}

TEST_F(MemoTest, RememberedMemoIsNotReadAgain) {
  FaultFileSystem faults(drive.fs());
  ScopedFileSystem use(faults);
  Open({{"A", "1", ""}, {"B", "2", ""}, {"C", "1", ""}, {"D", "", ""}},
       Dbt({{1, "eerste\x1A"}, {2, "tweede\x1A"}}));
  auto reads = [&] { return faults.Calls(FsOp::kRead, "T.DBT"); };

  EXPECT_EQ(Read(1, 2, 100), "eerste\x1A");
  int afterFirst = reads();
  currentRecord = 1;
  std::vector<char> other(100, '#');
  EXPECT_EQ(ReadMemo(table, 2, 100, other.data()), 7) << "same memo: the length, without reading";
  EXPECT_EQ(reads(), afterFirst);
  EXPECT_EQ(Read(3, 2, 100).size(), 7u) << "another record with the same memo number";
  EXPECT_EQ(reads(), afterFirst);

  ForgetRecord(table);
  EXPECT_EQ(Read(1, 2, 100), "eerste\x1A");
  EXPECT_EQ(reads(), afterFirst + 1) << "read again after ForgetRecord";

  EXPECT_EQ(Read(2, 2, 100), "tweede\x1A");
  EXPECT_EQ(Read(1, 2, 100), "eerste\x1A");
  EXPECT_EQ(Read(1, 2, 0), "") << "no buffer, no memo";

  // A blank (new) record shows no memo, and the card shown after it gets
  // its own memo text again.
  EXPECT_EQ(Read(0, 2, 100), "");
  EXPECT_EQ(Read(1, 2, 100), "eerste\x1A");
  EXPECT_EQ(Read(4, 2, 100), "");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MemoTest, DamagedMemoFiles) {
  std::string full = Letters(512);
  struct Case {
    const char* what;
    std::string memoField;
    std::string dbt;
    uint16_t max;
    std::string text;
    int dialogs;  // read dialogs shown
  } cases[] = {
      {"number beyond the end", "40", Dbt({{1, "x\x1A"}}), 100, "\x1A", 1},
      // Past 2 GiB: missing as a block just beyond the end is.
      {"number far beyond the end", "5000000", Dbt({{1, "x\x1A"}}), 100, "\x1A", 1},
      {"number beyond 32 bits", "9999999999", Dbt({{1, "x\x1A"}}), 100, "", 0},
      {"blocks run past the end", "1", Dbt({{1, full + full}}), 2048, full + full + "\x1A", 1},
      {"past the end, buffer smaller", "1", Dbt({{1, full + full}}), 700,
       (full + full).substr(0, 699) + "\x1A", 0},
      {"file ends inside a block", "1", Dbt({{1, full + "abc"}}, 512 + 515), 2048, full + "abc\x1A",
       0},
      {"header block only", "1", Dbt({}), 2048, "\x1A", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseTable(table);
    Open({{"A", c.memoField, ""}}, c.dbt);
    std::string text = Read(1, 2, c.max);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), c.max);
    std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), size_t(c.dialogs));
    for (const std::string& m : messages) {
      EXPECT_EQ(m, "Lezen C:\\T.DBT: Fout bij lezen van schijf. Druk op een toets.");
    }
    // The same memo again shows no second dialog.
    Read(1, 2, c.max);
    EXPECT_TRUE(TakeMessages().empty());
    CloseTable(table);
    EXPECT_EQ(drive.ReadHostFile("T.DBT"), c.dbt) << "the memo file is never written";
  }
}

TEST_F(MemoTest, MemosFromPythonSpanSeveralBlocks) {
  std::string text = Letters(1300);
  WRITE_PYTHON_TABLE_OR_SKIP("P.DBF", "NAAM C(10); NOTITIE M",
                             {{false, {FixtureValue::Text("a"), FixtureValue::Text(text)}},
                              {false, {FixtureValue::Text("b"), FixtureValue::Text("kort")}}});
  ASSERT_TRUE(OpenTable(table, "C:\\P.DBF"));
  std::vector<char> memo(2048);
  currentRecord = 1;
  ASSERT_EQ(ReadMemo(table, 2, 2048, memo.data()), 1301);
  EXPECT_EQ(std::string(memo.data(), 1301), text + "\x1A");
  currentRecord = 2;
  ASSERT_EQ(ReadMemo(table, 2, 2048, memo.data()), 5);
  EXPECT_EQ(std::string(memo.data(), 5), "kort\x1A");
}

}  // namespace
