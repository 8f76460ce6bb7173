// BuildIndex through a key source of the test's own.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "index/index_build.h"
#include "index/index_builder.h"
#include "index/page_cache.h"
#include "index_fixture.h"
#include "screen/text_utils.h"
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

// Room for one block of pages (some 1000) and one of keys: a tree of a few
// thousand keys runs out of it.
constexpr size_t kSmallBuildMemory = 600 << 10;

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

// A key source that jumps from record 1 to a ten-digit record number, for
// the counter of a table near the largest record count.
constexpr int32_t kFarRecord = 1999999999;
std::vector<std::string> counterRow;  // the rows showing the far record's number

void FarKeySource() {
  if (currentRecord == 1) currentRecord = kFarRecord;
  if (currentRecord == kFarRecord + 1) {
    for (int row = 1; row <= host::kScreenRows; ++row)
      if (watched->Row(row).find(std::to_string(kFarRecord + 1)) != std::string::npos)
        counterRow.push_back(watched->RowTrimmed(row));
  }
  keyValid = false;
  if (currentRecord > kFarRecord + 1)
    currentKey.clear();
  else
    currentKey = "K";
}

// Whatever the length of the path, the largest count stays inside the frame
// of the progress box.
TEST_F(IndexBuildTest, ATenDigitCounterStaysInsideTheBox) {
  InstallKeySource(FarKeySource);
  for (int name = 1; name <= 8; ++name) {
    for (int depth = 4; depth <= 5; ++depth) {
      std::string path, hostPath;
      for (int d = 0; d < depth; ++d) {
        path += "ABCDEFGH\\";
        hostPath += "abcdefgh";
        drive_.MakeHostDirectory(hostPath);
        hostPath += "/";
      }
      path += std::string(static_cast<size_t>(name), 'N') + ".IX1";
      SCOPED_TRACE(path);
      counterRow.clear();
      IndexFile index;
      ASSERT_TRUE(BuildIndex(index, DosPath(path), 1));
      CloseIndex(index);
      ASSERT_EQ(counterRow.size(), 1u) << "the whole count is shown on one row";
      EXPECT_EQ(counterRow[0].back(), '\xB3') << counterRow[0];
    }
  }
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
    size_t memory;  // for the tree in memory; 1: none, all through the cache
    int records;
    Arm arm;
    uint8_t answer;  // the key that answers the dialog
    const char* message;
  };
  const Case cases[] = {
      {"write of a page pushed out",
       1,
       400,
       {200, FsOp::kWrite, 150},
       'A',
       "Schrijven naar C:\\W.IX1: Schijf beveiligd."},
      {"read of a page pushed out before",
       1,
       400,
       {200, FsOp::kRead, 100},
       13,
       "Lezen C:\\W.IX1: Fout bij lezen van schijf."},
      {"write of the pages at closing",
       1,
       5,
       {6, FsOp::kWrite, 101},
       13,
       "Schrijven naar C:\\W.IX1: Fout bij schrijven naar schijf."},
      {"write of the pages built in memory",
       0,
       400,
       {401, FsOp::kWrite, 150},
       'A',
       "Schrijven naar C:\\W.IX1: Schijf beveiligd."},
      {"write of the pages built when the memory ran out",
       kSmallBuildMemory,
       9000,
       {2000, FsOp::kWrite, 101},
       13,
       "Schrijven naar C:\\W.IX1: Fout bij schrijven naar schijf."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetIndexBuildMemory(c.memory);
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

// The tree built in memory, one that runs out of memory halfway (its pages
// go to the file and the rest of the keys through the page cache) and one
// built through the cache alone all give, byte for byte, the file that
// AddKey gives with the same keys in record order.
TEST_F(IndexBuildTest, EveryWayOfBuildingGivesTheFileOfAddKey) {
  std::mt19937 random(7);
  auto shuffled = [&random](std::vector<std::string> keys) {
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
  };
  std::vector<std::string> randomKeys, cutKeys, sameKey(3000, "JANSEN"), sharedStart, ascending,
      descending, edgeBytes;
  for (const auto& [key, record] : RandomEntries(11, 12000, 30)) randomKeys.push_back(key);
  for (const auto& [key, record] : RandomEntries(12, 3000, 14)) cutKeys.push_back(key);
  for (int i = 0; i < 9000; ++i) sharedStart.push_back("ABCDEFGHIJKL" + std::to_string(i));
  for (int i = 1; i <= 5000; ++i) ascending.push_back(std::to_string(100000 + i));
  descending.assign(ascending.rbegin(), ascending.rend());
  // Keys around the first eight bytes: zero bytes (as a short key is
  // padded), 0x01 and 0xFF, eight and more 0xFF bytes.
  const std::string bytes = {'\0', '\x01', '\xFF'};
  std::vector<std::string> level = {""};
  for (int length = 1; length <= 6; ++length) {
    std::vector<std::string> next;
    for (const std::string& start : level)
      for (char b : bytes) next.push_back(start + b);
    edgeBytes.insert(edgeBytes.end(), next.begin(), next.end());
    level = next;
  }
  for (const std::string& end : {std::string(), std::string("\xFF"), std::string(1, '\0'),
                                 std::string("A"), std::string("\xFF\xFF")})
    for (int copies = 0; copies < 3; ++copies) edgeBytes.push_back(std::string(8, '\xFF') + end);
  for (int i = 0; i < 50; ++i)
    edgeBytes.push_back("AB" + std::string(static_cast<size_t>(i % 9), '\0'));

  struct Keys {
    const char* what;
    int keyLength;
    std::vector<std::string> keys;
  };
  const Keys cases[] = {
      {"random keys of up to 30 letters", 30, randomKeys},
      {"keys longer than the key length", 8, cutKeys},
      {"one key for every record", 6, sameKey},
      {"keys that share their first 12 bytes", 20, shuffled(sharedStart)},
      {"ascending keys", 6, ascending},
      {"descending keys", 6, descending},
      {"zero, 0x01 and 0xFF bytes", 11, shuffled(edgeBytes)},
  };
  struct Memory {
    const char* what;
    size_t bytes;
  };
  const Memory memories[] = {
      {"in memory", 0}, {"memory running out", kSmallBuildMemory}, {"cache alone", 1}};
  int ranOut = 0;
  for (const Keys& c : cases) {
    SCOPED_TRACE(c.what);
    table.clear();
    Entries entries;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      const bool deleted = i % 13 == 5;
      table.push_back({c.keys[i], deleted});
      std::string key = c.keys[i];
      UpperCase(key);
      key.resize(std::min<size_t>(key.size(), c.keyLength));
      if (!deleted) entries.emplace_back(key, static_cast<int32_t>(i + 1));
    }
    IndexFile expected;
    MakeWithEntries(expected, "E.IX1", c.keyLength, entries);
    CloseIndex(expected);
    const std::string expectedBytes = FileBytes("E.IX1");
    for (const Memory& memory : memories) {
      SCOPED_TRACE(memory.what);
      SetIndexBuildMemory(memory.bytes);
      indexCacheCounters = {};
      IndexFile index;
      ASSERT_TRUE(BuildIndex(index, DosPath("B.IX1"), c.keyLength));
      if (memory.bytes == 0) {
        EXPECT_LE(indexCacheCounters.reads, 1) << "a tree in memory reads no page back";
      }
      // Once the memory ran out, the cache read the pages of the path of
      // the next key from the file; without that only the root is read,
      // when the built file is opened.
      if (memory.bytes == kSmallBuildMemory && indexCacheCounters.reads > 1) ++ranOut;
      CloseIndex(index);
      EXPECT_EQ(FirstDifference(FileBytes("B.IX1"), expectedBytes), "");
    }
  }
  EXPECT_GE(ranOut, 2);
}

TEST_F(IndexBuildTest, AKeyRefusedForWantOfMemoryLeavesTheTreeAsItWas) {
  const Entries entries = RandomEntries(5, 20000, 30);
  IndexBuilder builder(kSmallBuildMemory);
  size_t added = 0;
  while (added < entries.size()) {
    const auto& [key, record] = entries[added];
    if (!builder.Add(key.data(), static_cast<int>(key.size()), record)) break;
    ++added;
  }
  ASSERT_LT(added, entries.size()) << "the memory ran out";
  EXPECT_LE(builder.MemoryUsed(), kSmallBuildMemory);
  const int32_t pages = builder.PageCount();
  const std::string& refused = entries[added].first;
  EXPECT_FALSE(
      builder.Add(refused.data(), static_cast<int>(refused.size()), entries[added].second));
  EXPECT_EQ(builder.PageCount(), pages);

  IndexFile index;
  ASSERT_TRUE(MakeIndex(index, DosPath("M.IX1"), 30));
  ASSERT_TRUE(builder.WriteTo(index));
  CloseIndex(index);
  ASSERT_TRUE(indexOk);
  // Opened and closed again, as the file it is compared with.
  ASSERT_TRUE(OpenIndex(index, DosPath("M.IX1"), 30));
  CloseIndex(index);
  IndexFile expected;
  MakeWithEntries(expected, "E.IX1", 30,
                  Entries(entries.begin(), entries.begin() + static_cast<long>(added)));
  CloseIndex(expected);
  EXPECT_EQ(FirstDifference(FileBytes("M.IX1"), FileBytes("E.IX1")), "");
}

}  // namespace
