// BuildIndex through a key source of the test's own.
#include <string>
#include <vector>

#include "index/index_build.h"
#include "index/page_cache.h"
#include "index_fixture.h"
#include "support/fault_fs.h"
#include "table/table.h"

namespace {

struct Record {
  std::string key;
  bool deleted = false;
};

// The table the key source reads, and what the test watches during the build.
std::vector<Record> table;
RecordingConsole* watched = nullptr;
FaultFileSystem* faults = nullptr;
std::vector<std::string> counterSeen;  // the counter shown when each key was asked
int cancelAtRecord = 0;                // Escape is typed ahead while this record is read
struct Arm {
  int atRecord = 0;
  FsOp op = FsOp::kWrite;
  int code = 0;
} arm;

// The digits behind "Opbouw index <path>: " on the screen.
std::string CounterShown() {
  const std::string prefix = "Opbouw index ";
  for (int row = 1; row <= host::kScreenRows; ++row) {
    const std::string text = watched->Row(row);
    const size_t at = text.find(prefix);
    if (at == std::string::npos) continue;
    const size_t digits = text.find(": ", at) + 2;
    return text.substr(digits, text.find_first_not_of("0123456789", digits) - digits);
  }
  return "";
}

void TableKeySource() {
  if (watched != nullptr) {
    counterSeen.push_back(CounterShown());
    if (currentRecord == cancelAtRecord) watched->PushKey(27);
  }
  if (faults != nullptr && currentRecord == arm.atRecord) faults->Fail(arm.op, "*.IX1", arm.code);
  if (currentRecord < 1 || currentRecord > static_cast<int32_t>(table.size())) {
    currentKey.clear();
    return;
  }
  const Record& record = table[currentRecord - 1];
  currentKey = record.key;
  keyValid = !record.deleted;
}

class IndexBuildTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    table.clear();
    counterSeen.clear();
    cancelAtRecord = 0;
    watched = &console();
    InstallKeySource(TableKeySource);
  }
  void TearDown() override {
    watched = nullptr;
    InstallKeySource(nullptr);
    IndexTest::TearDown();
  }
};

TEST_F(IndexBuildTest, DeletedRecordsGetNoKeyAndTheCounterCountsTheEndingCall) {
  table = {{"PIET"}, {"KEES", true}, {"ANNA"}};
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, DosPath("D.IX1"), 4));
  EXPECT_TRUE(index.open);
  EXPECT_EQ(counterSeen, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(WalkForward(index), (Entries{{"ANNA", 3}, {"PIET", 1}}));
  EXPECT_EQ(CounterShown(), "") << "the progress box is closed after the build";
}

TEST_F(IndexBuildTest, EqualKeysGetAnEntryEachInRecordOrder) {
  table = {{"JANSEN"}, {"JANSEN"}, {"JANSEN"}};
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, DosPath("J.IX1"), 6));
  EXPECT_EQ(WalkForward(index), (Entries{{"JANSEN", 1}, {"JANSEN", 2}, {"JANSEN", 3}}));
}

TEST_F(IndexBuildTest, KeysAreUpperCasedAndTheHeaderWrittenOnce) {
  table = {{"de vries"}, {"Bakker"}};
  multiUser = true;
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, DosPath("U.IX1"), 8));
  EXPECT_TRUE(multiUser) << "put back after the build";
  EXPECT_EQ(WalkForward(index), (Entries{{"BAKKER", 2}, {"DE VRIES", 1}}));
  // 1 when made, 1000 for each key, one header write when the build closed it.
  EXPECT_EQ(Int32At(FileBytes("U.IX1"), 14), 2002);
}

TEST_F(IndexBuildTest, AnEmptyTableGivesAnEmptyIndex) {
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, DosPath("N.IX1"), 5));
  EXPECT_EQ(index.rootPage, 0);
  EXPECT_TRUE(WalkForward(index).empty());
}

TEST_F(IndexBuildTest, BreakingOffAndAnsweringJaLeavesNoFile) {
  for (int i = 0; i < 50; ++i) table.push_back({"K" + std::to_string(i)});
  cancelAtRecord = 20;
  console().Answer('J');
  IndexFile index;
  EXPECT_FALSE(BuildIndex(index, DosPath("X.IX1"), 4));
  EXPECT_FALSE(indexOk);
  EXPECT_FALSE(index.open);
  EXPECT_FALSE(drive_.HostFileExists("X.IX1"));
  EXPECT_TRUE(console().Showed("Opbouw C:\\X.IX1 afbreken (bestand wordt verwijderd)"));
  EXPECT_EQ(CachedPageCount(index, false), 0);
}

TEST_F(IndexBuildTest, AnsweringNeeGoesOnWhereTheCountWas) {
  for (int i = 0; i < 50; ++i) table.push_back({"K" + std::to_string(100 + i)});
  cancelAtRecord = 20;
  console().Answer('N');
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, DosPath("Y.IX1"), 4));
  EXPECT_TRUE(console().Showed("Opbouw C:\\Y.IX1 afbreken (bestand wordt verwijderd)"));
  ASSERT_EQ(counterSeen.size(), 51u);
  EXPECT_EQ(counterSeen[20], "21");  // the progress box again, counting on
  EXPECT_EQ(WalkForward(index).size(), 50u);
}

// A page that cannot be written or read ends the build: the half-built file
// is deleted and no page of it stays in the cache.
TEST_F(IndexBuildTest, AFailedTransferEndsTheBuildWithoutAFile) {
  struct Case {
    const char* what;
    int records;
    Arm arm;
    uint8_t answer;        // the key that answers the dialog
    const char* message;
  };
  const Case cases[] = {
      {"write of a page pushed out", 400, {200, FsOp::kWrite, 150}, 'A',
       "Schrijven naar C:\\W.IX1: Schijf beveiligd."},
      {"read of a page pushed out before", 400, {200, FsOp::kRead, 100}, 13,
       "Lezen C:\\W.IX1: Fout bij lezen van schijf."},
      {"write of the pages at closing", 5, {6, FsOp::kWrite, 101}, 13,
       "Schrijven naar C:\\W.IX1: Fout bij schrijven naar schijf."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table.clear();
    for (int i = 0; i < c.records; ++i) table.push_back({"K" + std::to_string(i * 7919 % 1000)});
    FaultFileSystem faultFs;
    ScopedFileSystem use(faultFs);
    faults = &faultFs;
    arm = c.arm;
    console().shots.clear();
    console().Answer(c.answer);
    IndexFile index;
    EXPECT_FALSE(BuildIndex(index, DosPath("W.IX1"), 4));
    faults = nullptr;
    EXPECT_FALSE(indexOk);
    EXPECT_FALSE(index.open);
    EXPECT_FALSE(drive_.HostFileExists("W.IX1"));
    EXPECT_EQ(CachedPageCount(index, false), 0);
    EXPECT_TRUE(console().Showed(c.message));
    EXPECT_TRUE(console().answers.empty());
  }
}

}  // namespace
