// Records read one after the other in file order come from reads of many
// records at once: every access order still gives each record's own bytes,
// a file cut short ends in blanks, a failed read keeps the buffer tag, and
// a record another station changed is seen afresh in multi-user mode.

#include <string>
#include <vector>

#include "raw_table.h"
#include "screen/text_utils.h"
#include "support/fault_fs.h"
#include "table/table.h"
#include "table_test_support.h"

namespace {

// 27-byte records: some 1200 of them fill one read ahead, so 3000 records
// take three reads with a short last one.
constexpr int kRecords = 3000;
const RawLayout kLayout{{{"NR", 'N', 6}, {"NAAM", 'C', 20}}};

// Names fill their field, so that a byte of another record would show.
std::string NameOf(int k) {
  std::string name = "NAAM" + std::to_string(k * 7919 % 100000);
  name.resize(20, '-');
  return name;
}

std::vector<std::vector<std::string>> Records(int count) {
  std::vector<std::vector<std::string>> records;
  for (int k = 1; k <= count; ++k) records.push_back({std::to_string(k), NameOf(k)});
  return records;
}

class ReadAheadTest : public TableTest {
 protected:
  void OpenCounted(const std::string& bytes) {
    drive.WriteHostFile("T.DBF", bytes);
    if (!faults_) {
      faults_ = std::make_unique<FaultFileSystem>(drive.fs());
      use_ = std::make_unique<ScopedFileSystem>(*faults_);
    }
    ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  }
  void TearDown() override {
    TableTest::TearDown();
    use_.reset();
    faults_.reset();
  }
  int Reads() const { return faults_->Calls(FsOp::kRead, "T.DBF"); }
  FaultFileSystem& faults() { return *faults_; }
  // Loads record k and checks that the buffer holds its own fields.
  void ExpectRecord(int k) {
    currentRecord = k;
    ASSERT_TRUE(LoadCurrentRecord(table)) << k;
    EXPECT_EQ(TrimRight(ReadField(table, 1)), std::to_string(k));
    EXPECT_EQ(TrimRight(ReadField(table, 2)), NameOf(k)) << k;
  }
  // Gives records 3 and 4 new names in the file, as another program would.
  void ChangeRecordsInTheFile() {
    std::vector<std::vector<std::string>> records = Records(kRecords);
    records[2][1] = "ANDERS";
    records[3][1] = "NOG ANDERS";
    drive.WriteHostFile("T.DBF", RawTable(kLayout, records));
  }

 private:
  std::unique_ptr<FaultFileSystem> faults_;
  std::unique_ptr<ScopedFileSystem> use_;
};

TEST_F(ReadAheadTest, EveryAccessOrderGivesEachRecordsOwnBytes) {
  struct Order {
    const char* what;
    std::vector<int> records;
  };
  std::vector<Order> orders = {{"forward", {}}, {"backward", {}}, {"every third", {}}, {"forward with jumps", {}}};
  for (int k = 1; k <= kRecords; ++k) orders[0].records.push_back(k);
  for (int k = kRecords; k >= 1; --k) orders[1].records.push_back(k);
  for (int k = 1; k <= kRecords; k += 3) orders[2].records.push_back(k);
  for (int k : {1, 2, 3, 1210, 1211, 1215, 1216, 5, 6, 0, 7, 2999, 3000, 2998, 1}) orders[3].records.push_back(k);
  OpenCounted(RawTable(kLayout, Records(kRecords)));
  for (const Order& order : orders) {
    SCOPED_TRACE(order.what);
    ForgetRecord(table);
    for (int k : order.records) {
      if (k == 0) {
        currentRecord = 0;
        ASSERT_TRUE(LoadCurrentRecord(table));
        EXPECT_EQ(ReadField(table, 2), std::string(20, ' '));
      } else {
        ExpectRecord(k);
      }
    }
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ReadAheadTest, AScanInFileOrderReadsManyRecordsAtOnce) {
  OpenCounted(RawTable(kLayout, Records(kRecords)));
  const int before = Reads();
  for (int k = 1; k <= kRecords; ++k) ExpectRecord(k);
  EXPECT_LE(Reads() - before, 4) << "record 1 alone, then three reads of up to 32 KB";
}

TEST_F(ReadAheadTest, TheLastRecordCutShortEndsInBlanks) {
  RawLayout layout = kLayout;
  layout.endOfFile = false;
  std::vector<std::vector<std::string>> records = Records(kRecords);
  records.back()[1] = std::string(20, 'Z');
  std::string bytes = RawTable(layout, records);
  bytes.pop_back();  // one byte short: the size check lets it pass
  OpenCounted(bytes);
  for (int k = 1; k < kRecords; ++k) ExpectRecord(k);
  currentRecord = kRecords;
  ASSERT_TRUE(LoadCurrentRecord(table));
  EXPECT_EQ(ReadField(table, 2), std::string(19, 'Z') + " ");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ReadAheadTest, AFailedReadKeepsTheBufferTagAndIsTriedAgain) {
  OpenCounted(RawTable(kLayout, Records(kRecords)));
  ExpectRecord(1);
  faults().Fail(FsOp::kRead, "T.DBF", 100);
  currentRecord = 2;
  EXPECT_FALSE(LoadCurrentRecord(table));
  EXPECT_EQ(table.bufferedRecord, 1);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Lezen C:\\T.DBF: Fout bij lezen van schijf. Druk op een toets."});
  for (int k = 2; k <= 10; ++k) ExpectRecord(k);
}

// Records read ahead are the file's bytes of that moment: a record changed
// since is read afresh after ForgetRecord, and always in multi-user mode,
// also when the records were read ahead before multi-user mode began (the
// index build reads its table with multi-user mode off).
TEST_F(ReadAheadTest, ARecordChangedInTheFileIsReadAfresh) {
  struct Case {
    const char* what;
    bool forget;
    bool shared;
  } cases[] = {{"forgotten", true, false}, {"multi-user", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCounted(RawTable(kLayout, Records(kRecords)));
    multiUser = false;
    ExpectRecord(1);
    ExpectRecord(2);  // records 2 to some 1200 are now read ahead
    ChangeRecordsInTheFile();
    if (c.forget) ForgetRecord(table);
    multiUser = c.shared;
    currentRecord = 3;
    ASSERT_TRUE(LoadCurrentRecord(table));
    EXPECT_EQ(TrimRight(ReadField(table, 2)), "ANDERS");
    currentRecord = 4;
    ASSERT_TRUE(LoadCurrentRecord(table));
    EXPECT_EQ(TrimRight(ReadField(table, 2)), "NOG ANDERS");
    multiUser = false;
    CloseTable(table);
  }
}

}  // namespace
