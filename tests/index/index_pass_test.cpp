// BuildIndexes: several indexes of one table built with one read of it.
#include <string>
#include <vector>

#include "dos/file_ops.h"
#include "host/seam.h"
#include "host/temp_file.h"
#include "index/index_build.h"
#include "index/key_sort.h"
#include "index_fixture.h"
#include "support/fault_fs.h"

namespace {

// The table: three key columns a record, and every ninth record deleted.
constexpr int kColumns = 3;
std::vector<std::vector<std::string>> rows;
int column = 0;  // the column the installed key source reads
RecordingConsole* watched = nullptr;
int32_t cancelAtRecord = 0;  // Escape is typed ahead while this record is read

void ColumnKeySource(int32_t& number, std::string& key) {
  if (watched != nullptr && number == cancelAtRecord && column == 0) watched->PushKey(27);
  if (number < 1 || number > static_cast<int32_t>(rows.size())) return;
  key = rows[number - 1][column];
  keyValid = number % 9 != 4;
}

// Every build sorts, however small the table.
int32_t BigCount() { return kMostRecordsAddedInPlace + 1; }
int32_t TrueCount() { return static_cast<int32_t>(rows.size()); }

constexpr size_t kSmallBuildMemory = 48 << 10;
const int kKeyLengths[kColumns] = {6, 30, 1};

std::string FileName(int c) { return "P.IX" + std::to_string(c + 1); }

class IndexPassTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    watched = &console();
    cancelAtRecord = 0;
    rows.clear();
    InstallKeySource(ColumnKeySource, BigCount);
  }
  void TearDown() override {
    watched = nullptr;
    InstallKeySource(nullptr);
    SetIndexBuildMemory(0);
    SetIndexBuildThreads(-1);
    IndexTest::TearDown();
  }
  static void Fill(int records) {
    const Entries keys = RandomEntries(17, records, 30);
    for (int i = 0; i < records; ++i)
      rows.push_back({keys[i].first, "NAAM" + std::to_string(i * 7 % 300), keys[i].first});
  }
  std::vector<IndexBuildJob> Jobs() {
    std::vector<IndexBuildJob> jobs;
    for (int c = 0; c < kColumns; ++c)
      jobs.push_back(
          IndexBuildJob{&files_[c], DosPath(FileName(c)), kKeyLengths[c], [c] { column = c; }});
    return jobs;
  }
  void ExpectNoFiles() {
    for (int c = 0; c < kColumns; ++c) EXPECT_FALSE(drive_.HostFileExists(FileName(c))) << c;
    EXPECT_EQ(host::TempSpaceUsed(), 0) << "a scratch file left";
  }
  IndexFile files_[kColumns];
};

// Each file of the pass is the file of building that index alone, byte for
// byte, whether the pairs stay in memory or go through many runs, and
// whatever the workers.
TEST_F(IndexPassTest, EachFileIsTheOneOfBuildingItAlone) {
  struct Case {
    const char* what;
    int records;
    size_t memory;
    int workers;
    bool sorted;
  };
  const Case cases[] = {
      {"in memory, one thread", 3000, 0, 0, true},
      {"many runs, one thread", 12000, kSmallBuildMemory, 0, true},
      {"many runs, three workers", 12000, kSmallBuildMemory, 3, true},
      {"a small table: keys in place, one index after the other", 2000, 0, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rows.clear();
    Fill(c.records);
    InstallKeySource(ColumnKeySource, c.sorted ? BigCount : TrueCount);
    SetIndexBuildMemory(c.memory);
    SetIndexBuildThreads(c.workers);
    std::vector<std::string> alone;
    for (int col = 0; col < kColumns; ++col) {
      column = col;
      IndexFile index;
      ASSERT_TRUE(BuildIndex(index, DosPath(FileName(col)), kKeyLengths[col]));
      CloseIndex(index);
      alone.push_back(FileBytes(FileName(col)));
      DeleteFile(DosPath(FileName(col)));
    }
    std::vector<IndexBuildJob> jobs = Jobs();
    BuildIndexes(jobs);
    for (int col = 0; col < kColumns; ++col) {
      EXPECT_TRUE(jobs[col].built) << col;
      EXPECT_FALSE(files_[col].open) << "left open: " << col;
      EXPECT_EQ(FirstDifference(FileBytes(FileName(col)), alone[col]), "") << col;
    }
    EXPECT_EQ(host::TempSpaceUsed(), 0);
  }
}

// A cancel answered Ja drops every index of the pass, also those whose tree
// is written already; Nee goes on to all of them.
TEST_F(IndexPassTest, ACancelDropsEveryIndexOfThePass) {
  SetIndexBuildMemory(kSmallBuildMemory);
  Fill(12000);
  const std::string question =
      "Opbouw C:\\P.IX1 en 2 andere afbreken (bestanden worden verwijderd)";
  for (const uint8_t answer : {'J', 'N'}) {
    SCOPED_TRACE(answer == 'J' ? "Ja, while reading" : "Nee, while reading");
    cancelAtRecord = 5000;
    console().Answer(answer);
    std::vector<IndexBuildJob> jobs = Jobs();
    BuildIndexes(jobs);
    EXPECT_TRUE(console().Showed(question));
    for (int c = 0; c < kColumns; ++c) EXPECT_EQ(jobs[c].built, answer == 'N') << c;
    if (answer == 'J') ExpectNoFiles();
    for (int c = 0; c < kColumns; ++c) {
      if (jobs[c].built) DeleteFile(DosPath(FileName(c)));
    }
  }
  // Escape typed once the second index's tree is being written: the first
  // is whole by then.
  cancelAtRecord = 0;
  bool typed = false;
  console().onChange = [&] {
    if (typed) return;
    for (int row = 1; row <= host::kScreenRows; ++row) {
      if (console().Row(row).find("Opbouw index C:\\P.IX2: 12001") == std::string::npos) continue;
      console().PushKey(27);
      typed = true;
    }
  };
  console().Answer('J');
  std::vector<IndexBuildJob> jobs = Jobs();
  BuildIndexes(jobs);
  console().onChange = nullptr;
  EXPECT_TRUE(typed);
  for (int c = 0; c < kColumns; ++c) EXPECT_FALSE(jobs[c].built) << c;
  ExpectNoFiles();
}

// A full scratch disk while the table is read ends the whole pass, with the
// message once; an index whose own file cannot be written is dropped alone.
TEST_F(IndexPassTest, AFailureDropsWhatItHits) {
  Fill(9000);
  SetIndexBuildMemory(kSmallBuildMemory);
  {
    host::Scoped<host::LimitedTempSpace> space(20000);
    console().Answer(13);
    std::vector<IndexBuildJob> jobs = Jobs();
    BuildIndexes(jobs);
    EXPECT_TRUE(console().Showed("Schrijven naar " + host::TempDirectory() +
                                 ": Fout bij schrijven naar schijf."));
    EXPECT_TRUE(console().answers.empty()) << "the question came more than once";
    for (int c = 0; c < kColumns; ++c) EXPECT_FALSE(jobs[c].built) << c;
    ExpectNoFiles();
  }
  FaultFileSystem faultFs;
  ScopedFileSystem use(faultFs);
  faultFs.Fail(FsOp::kWrite, "*.IX2", 150);
  console().Answer('A');
  std::vector<IndexBuildJob> jobs = Jobs();
  BuildIndexes(jobs);
  EXPECT_TRUE(jobs[0].built);
  EXPECT_FALSE(jobs[1].built);
  EXPECT_TRUE(jobs[2].built);
  EXPECT_FALSE(drive_.HostFileExists(FileName(1)));
  EXPECT_EQ(host::TempSpaceUsed(), 0);
}

}  // namespace
