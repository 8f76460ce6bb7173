// Records read one after the other in file order come from reads of many
// records at once: every access order still gives each record's own bytes,
// a file cut short ends in blanks, a failed read keeps the buffer tag, and
// a record another station changed is seen afresh in multi-user mode.
//
// Records expected in a known order (ExpectRecords, as a walk through an
// index says them) are read before they are asked for, in file order:
// each one still comes with its own bytes in any order, records that cannot
// be read then are read (with their message) when they are asked for, and
// multi-user mode reads every record when it is needed.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "raw_table.h"
#include "screen/text_utils.h"
#include "support/fault_fs.h"
#include "host/seam.h"
#include "host/temp_file.h"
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

 public:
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
  std::vector<Order> orders = {
      {"forward", {}}, {"backward", {}}, {"every third", {}}, {"forward with jumps", {}}};
  for (int k = 1; k <= kRecords; ++k) orders[0].records.push_back(k);
  for (int k = kRecords; k >= 1; --k) orders[1].records.push_back(k);
  for (int k = 1; k <= kRecords; k += 3) orders[2].records.push_back(k);
  for (int k : {1, 2, 3, 1210, 1211, 1215, 1216, 5, 6, 0, 7, 2999, 3000, 2998, 1})
    orders[3].records.push_back(k);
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
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{
                                "Lezen C:\\T.DBF: Fout bij lezen van schijf. Druk op een toets."});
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

// Records 1 .. kRecords in an order of their own.
std::vector<int32_t> Shuffled(unsigned seed) {
  std::vector<int32_t> numbers;
  for (int k = 1; k <= kRecords; ++k) numbers.push_back(k);
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(seed));
  return numbers;
}

// Expects numbers in pieces of at most ExpectedRecordRoom and asks for each
// in turn, except those where skip says so (a card passed over).
void ExpectAndTake(ReadAheadTest& test, Table& table, const std::vector<int32_t>& numbers,
                   const std::vector<bool>& skip = {}) {
  const size_t room = static_cast<size_t>(ExpectedRecordRoom(table));
  for (size_t from = 0; from < numbers.size(); from += room) {
    const size_t count = std::min(room, numbers.size() - from);
    ExpectRecords(table, numbers.data() + from, static_cast<int>(count));
    for (size_t i = from; i < from + count; ++i) {
      if (i < skip.size() && skip[i]) continue;
      test.ExpectRecord(numbers[i]);
    }
  }
}

// The records expected come from reads of the spans they lie in.
class ExpectedRecordsTest : public ReadAheadTest {};

TEST_F(ExpectedRecordsTest, ExpectedRecordsComeWithTheirOwnBytesInAnyOrder) {
  const std::vector<int32_t> shuffled = Shuffled(7);
  std::vector<int32_t> backward;
  for (int k = kRecords; k >= 1; --k) backward.push_back(k);
  std::vector<int32_t> repeated = {5, 5, 2999, 5, 1, 3000, 1, 1200, 1201, 1199};
  std::vector<bool> passOver(shuffled.size());
  for (size_t i = 0; i < passOver.size(); i += 3) passOver[i] = true;
  OpenCounted(RawTable(kLayout, Records(kRecords)));
  const struct {
    const char* what;
    const std::vector<int32_t>& numbers;
    std::vector<bool> skip;
  } cases[] = {{"shuffled", shuffled, {}},
               {"backward", backward, {}},
               {"repeated", repeated, {}},
               {"every third passed over", shuffled, passOver}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetRecord(table);
    ExpectAndTake(*this, table, c.numbers, c.skip);
  }
  // A record asked for in between that was not expected comes from the file.
  int32_t some[] = {10, 20, 30};
  ExpectRecords(table, some, 3);
  ExpectRecord(10);
  ExpectRecord(2500);
  ExpectRecord(20);
  ExpectRecord(30);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ExpectedRecordsTest, ExpectedRecordsAreReadInFileOrderWithFewReads) {
  OpenCounted(RawTable(kLayout, Records(kRecords)));
  const std::vector<int32_t> shuffled = Shuffled(11);
  ASSERT_GE(ExpectedRecordRoom(table), kRecords);
  const int before = Reads();
  ExpectRecords(table, shuffled.data(), kRecords);
  const int expecting = Reads() - before;
  EXPECT_GE(expecting, 1);
  EXPECT_LE(expecting, 2) << "the 81 KB of records in large spans";
  for (int k : shuffled) ExpectRecord(k);
  EXPECT_EQ(Reads() - before, expecting) << "no read when they are asked for";
}

// Numbers outside the table, and a record cut short by the end of the file,
// are left to the record's own read when it is asked for: the same message
// at the same moment, the same blanks.
TEST_F(ExpectedRecordsTest, RecordsThatCannotBeExpectedAreReadWhenAskedFor) {
  RawLayout layout = kLayout;
  layout.endOfFile = false;
  std::vector<std::vector<std::string>> records = Records(kRecords);
  records.back()[1] = std::string(20, 'Z');
  records[41] = {"*", "42", NameOf(42)};  // deleted
  std::string bytes = RawTable(layout, records);
  bytes.pop_back();
  OpenCounted(bytes);
  int32_t numbers[] = {3001, 42, -5, kRecords, 0, std::numeric_limits<int32_t>::max(), 7};
  ExpectRecords(table, numbers, 7);
  EXPECT_TRUE(Messages().empty());
  currentRecord = 3001;
  EXPECT_FALSE(LoadCurrentRecord(table));
  EXPECT_EQ(TakeMessages(),
            std::vector<std::string>{"Kaart 3001 van C:\\T.DBF bestaat niet. Druk op een toets."});
  currentRecord = 42;
  ASSERT_TRUE(LoadCurrentRecord(table));
  EXPECT_EQ(ReadField(table, 0), "*");
  EXPECT_EQ(TrimRight(ReadField(table, 2)), NameOf(42));
  currentRecord = -5;
  EXPECT_FALSE(LoadCurrentRecord(table));
  EXPECT_EQ(TakeMessages(),
            std::vector<std::string>{"Kaart -5 van C:\\T.DBF bestaat niet. Druk op een toets."});
  currentRecord = kRecords;
  ASSERT_TRUE(LoadCurrentRecord(table));
  EXPECT_EQ(ReadField(table, 2), std::string(19, 'Z') + " ");
  currentRecord = 0;
  ASSERT_TRUE(LoadCurrentRecord(table));
  EXPECT_EQ(ReadField(table, 2), std::string(20, ' '));
  currentRecord = std::numeric_limits<int32_t>::max();
  EXPECT_FALSE(LoadCurrentRecord(table));
  TakeMessages();
  ExpectRecord(7);
  EXPECT_TRUE(Messages().empty());
}

// A failed read while records are expected shows nothing then; each record
// is read again when it is asked for, and a read that fails then is shown
// then.
TEST_F(ExpectedRecordsTest, AReadFailureWhileExpectingIsShownWhenTheRecordIsAskedFor) {
  OpenCounted(RawTable(kLayout, Records(kRecords)));
  int32_t numbers[] = {100, 2000, 5, 6};
  faults().Fail(FsOp::kRead, "T.DBF", 100, kAlways);
  ExpectRecords(table, numbers, 4);
  EXPECT_TRUE(Messages().empty());
  currentRecord = 100;
  EXPECT_FALSE(LoadCurrentRecord(table));
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{
                                "Lezen C:\\T.DBF: Fout bij lezen van schijf. Druk op een toets."});
  faults().Clear();
  ExpectRecord(2000);
  ExpectRecord(5);
  ExpectRecord(6);
  EXPECT_TRUE(Messages().empty());
}

// Records expected are the file's bytes of the moment they were expected: a
// change made afterwards is seen by the next records expected, and at once
// after ForgetRecord; in multi-user mode nothing is read beforehand and
// every record shows the file as it is when it is asked for.
TEST_F(ExpectedRecordsTest, ARecordChangedAfterItWasExpectedIsSeenByTheNextExpectation) {
  OpenCounted(RawTable(kLayout, Records(kRecords)));
  int32_t first[] = {1, 2, 3, 4, 5};
  ExpectRecords(table, first, 5);
  ExpectRecord(1);
  ExpectRecord(2);
  ChangeRecordsInTheFile();  // records 3 and 4
  currentRecord = 3;
  ASSERT_TRUE(LoadCurrentRecord(table));
  EXPECT_EQ(TrimRight(ReadField(table, 2)), NameOf(3)) << "expected before the change";
  int32_t next[] = {4, 5};
  ExpectRecords(table, next, 2);
  currentRecord = 4;
  ASSERT_TRUE(LoadCurrentRecord(table));
  EXPECT_EQ(TrimRight(ReadField(table, 2)), "NOG ANDERS");

  ExpectRecords(table, first, 5);
  ForgetRecord(table);
  currentRecord = 3;
  ASSERT_TRUE(LoadCurrentRecord(table));
  EXPECT_EQ(TrimRight(ReadField(table, 2)), "ANDERS");

  multiUser = true;
  ForgetRecord(table);
  const int before = Reads();
  ExpectRecords(table, first, 5);
  EXPECT_EQ(Reads(), before) << "nothing read beforehand in multi-user mode";
  drive.WriteHostFile("T.DBF", RawTable(kLayout, Records(kRecords)));
  for (int k : {3, 4}) {
    currentRecord = k;
    ASSERT_TRUE(LoadCurrentRecord(table));
    EXPECT_EQ(TrimRight(ReadField(table, 2)), NameOf(k));
  }
  multiUser = false;
}

// A walk that says all its records beforehand (PlanRecords) has the table
// read once, not once a batch: each batch then comes with each record's own
// bytes, also for records the walk comes to twice, and records that cannot
// be read are read (with their message) when asked for. Without scratch
// space, or with the batches in another order than planned, each batch is
// read from the table as without a plan.
class PlannedRecordsTest : public ReadAheadTest {
 protected:
  static constexpr int kBatch = 100;
  // Plans numbers (in pieces, as a walk learns them), then expects them
  // batch by batch and asks for each in turn; the reads of the table
  // meanwhile.
  int PlanAndTake(const std::vector<int32_t>& planned, const std::vector<int32_t>& taken,
                  bool expectPlan) {
    const int before = Reads();
    for (size_t from = 0; from < planned.size(); from += 37) {
      const size_t count = std::min<size_t>(37, planned.size() - from);
      if (!PlanRecords(table, kBatch, planned.data() + from, static_cast<int>(count))) break;
    }
    EXPECT_EQ(ReadPlannedRecords(table), expectPlan);
    for (size_t from = 0; from < taken.size(); from += kBatch) {
      const size_t count = std::min<size_t>(kBatch, taken.size() - from);
      ExpectRecords(table, taken.data() + from, static_cast<int>(count));
      for (size_t i = from; i < from + count; ++i) {
        if (taken[i] >= 1 && taken[i] <= kRecords) ExpectRecord(taken[i]);
      }
    }
    ExpectRecords(table, nullptr, 0);
    return Reads() - before;
  }
};

TEST_F(PlannedRecordsTest, ThePlannedRecordsComeFromOneReadOfTheTable) {
  OpenCounted(RawTable(kLayout, Records(kRecords)));
  std::vector<int32_t> numbers = Shuffled(5);
  numbers.insert(numbers.begin() + 250, {17, 3001, 17, -3, 2999});  // twice, and outside
  const int reads = PlanAndTake(numbers, numbers, true);
  EXPECT_LE(reads, 3) << "the 81 KB of records with one read, 17 and 2999 the second time";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PlannedRecordsTest, WithoutAPlanEachBatchIsReadFromTheTable) {
  OpenCounted(RawTable(kLayout, Records(kRecords)));
  const std::vector<int32_t> numbers = Shuffled(9);
  std::vector<int32_t> other = numbers;
  std::swap(other[kBatch], other[kBatch + 1]);  // the second batch begins elsewhere
  const std::vector<int32_t> few(numbers.begin(), numbers.begin() + 7 * kBatch);
  struct Case {
    const char* what;
    int64_t room;  // of the scratch space (negative: the disk's)
    const std::vector<int32_t>& planned;
    const std::vector<int32_t>& taken;
    bool plan;
  } cases[] = {{"no scratch space", 1000, numbers, numbers, false},
               {"another order", -1, numbers, other, true},
               {"a walk of seven batches", -1, few, few, false}};
  // A table of fewer records than eight batches has no plan begun.
  EXPECT_FALSE(PlanRecords(table, kRecords / 7, numbers.data(), kRecords / 7));
  EXPECT_FALSE(ReadPlannedRecords(table));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetRecord(table);
    host::Scoped<host::LimitedTempSpace> space(c.room);
    const int reads = PlanAndTake(c.planned, c.taken, c.plan);
    EXPECT_GE(reads, static_cast<int>(c.taken.size()) / kBatch - 1) << "a read a batch";
    EXPECT_EQ(host::TempSpaceUsed(), 0);
  }
  EXPECT_TRUE(Messages().empty());
}

// A plan is only a faster way to the same cards: it is made only when the
// disk of the scratch space has twice what it takes free (some 85 bytes a
// record of this table: 255,000 bytes), so that a long list never fills
// the disk.
TEST_F(PlannedRecordsTest, APlanLeavesHalfOfTheFreeDiskFree) {
  struct Disk : host::TempSpace {
    explicit Disk(int64_t free) : free(free) {}
    int64_t DiskFree() const override { return free; }
    int64_t free;
  };
  OpenCounted(RawTable(kLayout, Records(kRecords)));
  const std::vector<int32_t> numbers = Shuffled(9);
  for (const auto& [free, plan] : {std::pair<int64_t, bool>{400000, false}, {600000, true}}) {
    SCOPED_TRACE(free);
    ForgetRecord(table);
    host::Scoped<Disk> disk(free);
    PlanAndTake(numbers, numbers, plan);
    EXPECT_EQ(host::TempSpaceUsed(), 0);
  }
  EXPECT_TRUE(Messages().empty());
}

// Records planned are the file's bytes of the moment the table was read for
// the plan; ForgetRecord forgets the plan, and the next records expected
// are read afresh.
TEST_F(PlannedRecordsTest, ForgetRecordForgetsThePlan) {
  OpenCounted(RawTable(kLayout, Records(kRecords)));
  std::vector<int32_t> numbers = Shuffled(3);
  std::partition(numbers.begin(), numbers.end(), [](int32_t n) { return n == 3 || n == 4; });
  ASSERT_TRUE(PlanRecords(table, kBatch, numbers.data(), static_cast<int>(numbers.size())));
  ASSERT_TRUE(ReadPlannedRecords(table));
  EXPECT_GT(host::TempSpaceUsed(), 0);
  ChangeRecordsInTheFile();  // records 3 and 4
  ForgetRecord(table);
  EXPECT_EQ(host::TempSpaceUsed(), 0);
  ExpectRecords(table, numbers.data(), kBatch);
  for (int k : {3, 4}) {
    currentRecord = k;
    ASSERT_TRUE(LoadCurrentRecord(table));
    EXPECT_NE(TrimRight(ReadField(table, 2)), NameOf(k));
  }
}

}  // namespace
