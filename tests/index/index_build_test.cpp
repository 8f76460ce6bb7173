// BuildIndex through a key source of the test's own.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "index/index_build.h"
#include "host/seam.h"
#include "host/temp_file.h"
#include "index/key_sort.h"
#include "index/page_cache.h"
#include "../../tools/dbf_writer.h"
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

// The record number the key source was asked for last.
int32_t keyRecord = 0;

void TableKeySource(int32_t& number, std::string& key) {
  keyRecord = number;
  if (watched != nullptr) {
    counterSeen.push_back(CounterShown());
    if (number == cancelAtRecord) watched->PushKey(27);
  }
  if (faults != nullptr && number == arm.atRecord) faults->Fail(arm.op, "*.IX1", arm.code);
  if (number < 1 || number > static_cast<int32_t>(table.size())) return;
  const Record& record = table[number - 1];
  key = record.key;
  keyValid = !record.deleted;
}

// Whether the key source gives a record count that sends every build the
// sorting way, however small the table.
bool countAsBig = false;

int32_t TableRecords() {
  return countAsBig ? kMostRecordsAddedInPlace + 1 : static_cast<int32_t>(table.size());
}

// Room for some 1500 keys: a sort of more writes runs to scratch files.
constexpr size_t kSmallBuildMemory = 48 << 10;

class IndexBuildTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    table.clear();
    counterSeen.clear();
    cancelAtRecord = 0;
    countAsBig = false;
    watched = &console();
    InstallKeySource(TableKeySource, TableRecords);
  }
  void TearDown() override {
    watched = nullptr;
    countAsBig = false;
    InstallKeySource(nullptr);
    IndexTest::TearDown();
  }
};

// The behaviour of a build, the same whether it adds its keys in place or
// sorts them.
class IndexBuildWayTest : public IndexBuildTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    IndexBuildTest::SetUp();
    countAsBig = GetParam();
  }
};

INSTANTIATE_TEST_SUITE_P(BothWays, IndexBuildWayTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sorted" : "InPlace"; });

TEST_P(IndexBuildWayTest, DeletedRecordsGetNoKeyAndTheCounterCountsTheEndingCall) {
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

void FarKeySource(int32_t& record, std::string& key) {
  if (record == 1) record = kFarRecord;
  if (record == kFarRecord + 1) {
    for (int row = 1; row <= host::kScreenRows; ++row)
      if (watched->Row(row).find(std::to_string(kFarRecord + 1)) != std::string::npos)
        counterRow.push_back(watched->RowTrimmed(row));
  }
  keyValid = false;
  if (record <= kFarRecord + 1) key = "K";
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

TEST_P(IndexBuildWayTest, EqualKeysGetAnEntryEachInRecordOrder) {
  table = {{"JANSEN"}, {"JANSEN"}, {"JANSEN"}};
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, DosPath("J.IX1"), 6));
  EXPECT_EQ(WalkForward(index), (Entries{{"JANSEN", 1}, {"JANSEN", 2}, {"JANSEN", 3}}));
}

TEST_P(IndexBuildWayTest, KeysAreUpperCasedAndTheHeaderWrittenOnce) {
  table = {{"de vries"}, {"Bakker"}};
  multiUser = true;
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, DosPath("U.IX1"), 8));
  EXPECT_TRUE(multiUser) << "put back after the build";
  EXPECT_EQ(WalkForward(index), (Entries{{"BAKKER", 2}, {"DE VRIES", 1}}));
  // 1 when made, 1000 for each key, one header write when the build closed it.
  EXPECT_EQ(Int32At(FileBytes("U.IX1"), 14), 2002);
}

TEST_P(IndexBuildWayTest, AnEmptyTableGivesAnEmptyIndex) {
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, DosPath("N.IX1"), 5));
  EXPECT_EQ(index.rootPage, 0);
  EXPECT_TRUE(WalkForward(index).empty());
}

TEST_P(IndexBuildWayTest, BreakingOffAndAnsweringJaLeavesNoFile) {
  for (int i = 0; i < 50; ++i) table.push_back({"K" + std::to_string(i)});
  cancelAtRecord = 20;
  console().Answer('J');
  IndexFile index;
  EXPECT_FALSE(BuildIndex(index, DosPath("X.IX1"), 4));
  EXPECT_FALSE(index.ok);
  EXPECT_FALSE(index.open);
  EXPECT_FALSE(drive_.HostFileExists("X.IX1"));
  EXPECT_TRUE(console().Showed("Opbouw C:\\X.IX1 afbreken (bestand wordt verwijderd)"));
  EXPECT_EQ(CachedPageCount(index, false), 0);
  EXPECT_EQ(host::TempSpaceUsed(), 0) << "a scratch file left";
  // A step in the index that is gone finds nothing and reads nothing.
  const size_t shots = console().shots.size();
  IndexCursor cursor(index);
  cursor.NextKey();
  EXPECT_FALSE(cursor.ok());
  cursor.SearchKey("K3");
  EXPECT_FALSE(cursor.ok());
  EXPECT_EQ(console().shots.size(), shots) << "a message about the file";
}

TEST_P(IndexBuildWayTest, AnsweringNeeGoesOnWhereTheCountWas) {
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

// A transfer that fails ends the build: the half-built file is deleted, no
// page of it stays in the cache and no scratch file is left, whichever way
// the build goes and in whichever phase it fails.
TEST_F(IndexBuildTest, AFailedTransferEndsTheBuildWithoutAFile) {
  const std::string scratchFull =
      "Schrijven naar " + host::TempDirectory() + ": Fout bij schrijven naar schijf.";
  struct Case {
    const char* what;
    bool sorted;
    int records;
    Arm arm;
    int64_t scratchSpace;  // for the scratch files; -1: as much as the disk has
    uint8_t answer;        // the key that answers the dialog
    std::string message;
  };
  const Case cases[] = {
      {"in place: write of a page pushed out",
       false,
       400,
       {200, FsOp::kWrite, 150},
       -1,
       'A',
       "Schrijven naar C:\\W.IX1: Schijf beveiligd."},
      {"in place: read of a page pushed out before",
       false,
       400,
       {200, FsOp::kRead, 100},
       -1,
       13,
       "Lezen C:\\W.IX1: Fout bij lezen van schijf."},
      {"in place: write of the pages at closing",
       false,
       5,
       {6, FsOp::kWrite, 101},
       -1,
       13,
       "Schrijven naar C:\\W.IX1: Fout bij schrijven naar schijf."},
      {"sorted: the disk of the scratch files full while the records are read",
       true,
       9000,
       {},
       20000,
       13,
       scratchFull},
      {"sorted: the disk of the scratch files full at the last run",
       true,
       3000,
       {},
       50000,
       13,
       scratchFull},
      {"sorted: the index's disk full while the tree is written",
       true,
       9000,
       {9001, FsOp::kWrite, 101},
       -1,
       13,
       "Schrijven naar C:\\W.IX1: Fout bij schrijven naar schijf."},
      {"sorted: the index's disk write-protected at the last pages",
       true,
       5,
       {6, FsOp::kWrite, 150},
       -1,
       'A',
       "Schrijven naar C:\\W.IX1: Schijf beveiligd."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    countAsBig = c.sorted;
    SetIndexBuildMemory(kSmallBuildMemory);
    host::Scoped<host::LimitedTempSpace> space(c.scratchSpace);
    table.clear();
    for (int i = 0; i < c.records; ++i)
      table.push_back({"K" + std::to_string(i * 7919 % 100000) + std::string(i % 20, 'X')});
    FaultFileSystem faultFs;
    ScopedFileSystem use(faultFs);
    faults = &faultFs;
    arm = c.arm;
    console().shots.clear();
    console().Answer(c.answer);
    IndexFile index;
    EXPECT_FALSE(BuildIndex(index, DosPath("W.IX1"), 30));
    faults = nullptr;
    EXPECT_FALSE(index.ok);
    EXPECT_FALSE(index.open);
    EXPECT_FALSE(drive_.HostFileExists("W.IX1"));
    EXPECT_EQ(CachedPageCount(index, false), 0);
    EXPECT_EQ(host::TempSpaceUsed(), 0) << "a scratch file left";
    EXPECT_TRUE(console().Showed(c.message));
    EXPECT_TRUE(console().answers.empty());
  }
}

// A cancel key typed while a sorted build merges its runs and writes the
// tree is honoured there: Ja leaves no file and no scratch file, Nee goes on
// to the whole index, with the count of the records read standing.
TEST_F(IndexBuildTest, ACancelKeyIsHonouredWhileTheTreeIsWritten) {
  countAsBig = true;
  SetIndexBuildMemory(kSmallBuildMemory);
  for (const auto& [key, record] : RandomEntries(3, 12000, 30)) table.push_back({key});
  for (const uint8_t answer : {'J', 'N'}) {
    SCOPED_TRACE(answer == 'J' ? "Ja" : "Nee");
    // Escape is typed once the build is past its last record and has shown
    // the count again (which it does while writing the tree).
    int shown = 0;
    console().onChange = [&] {
      if (keyRecord == static_cast<int32_t>(table.size()) + 1 &&
          CounterShown() == std::to_string(table.size() + 1) && ++shown == 2)
        console().PushKey(27);
    };
    console().Answer(answer);
    console().shots.clear();
    IndexFile index;
    const bool built = BuildIndex(index, DosPath("C.IX1"), 30);
    console().onChange = nullptr;
    EXPECT_TRUE(console().Showed("Opbouw C:\\C.IX1 afbreken (bestand wordt verwijderd)"));
    EXPECT_TRUE(console().Showed("Opbouw index C:\\C.IX1: " + std::to_string(table.size() + 1)))
        << "the count stands while the tree is written";
    EXPECT_EQ(host::TempSpaceUsed(), 0) << "a scratch file left";
    if (answer == 'J') {
      EXPECT_FALSE(built);
      EXPECT_FALSE(drive_.HostFileExists("C.IX1"));
    } else {
      ASSERT_TRUE(built);
      EXPECT_EQ(WalkForward(index).size(), table.size());
      CloseIndex(index);
    }
  }
}

// An index of AddKey's own, written from the file format alone: keys go in
// one by one as a B-tree of order 5 takes them (a full page splits into the
// first five items, the sixth going up and the last five to a new page at
// the end of the file), and the pages are laid out byte for byte.
class ReferenceIndex {
 public:
  explicit ReferenceIndex(int keyLength) : keyLength_(keyLength) {}

  void Add(const std::string& key, int32_t record) {
    ++keys_;
    Item up;
    if (Insert(root_, {key, record, 0}, &up)) {
      Page fresh;
      fresh.leftmost = root_;
      fresh.items.push_back(up);
      pages_.push_back(fresh);
      root_ = static_cast<int32_t>(pages_.size()) - 1;
    }
  }

  std::string Bytes() const {
    const size_t pageSize = 10 * keyLength_ + 95;
    std::string bytes(pageSize * pages_.size(), '\0');
    auto put = [&bytes](size_t at, int32_t value) {
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    put(0, -1);
    put(8, root_);
    bytes[12] = static_cast<char>(pageSize & 0xFF);
    bytes[13] = static_cast<char>(pageSize >> 8);
    put(14, 1 + 1000 * keys_ + 1);  // made, the keys, the header written at closing
    for (size_t p = 1; p < pages_.size(); ++p) {
      const size_t base = p * pageSize;
      bytes[base] = static_cast<char>(pages_[p].items.size());
      put(base + 1, pages_[p].leftmost);
      for (size_t i = 0; i < pages_[p].items.size(); ++i) {
        const Item& item = pages_[p].items[i];
        const size_t at = base + 5 + (keyLength_ + 9) * i;
        put(at, item.record);
        put(at + 4, item.child);
        bytes[at + 8] = static_cast<char>(item.key.size());
        bytes.replace(at + 9, item.key.size(), item.key);
      }
    }
    return bytes;
  }

 private:
  struct Item {
    std::string key;
    int32_t record;
    int32_t child;
  };
  struct Page {
    int32_t leftmost = 0;
    std::vector<Item> items;
  };
  static bool Before(const Item& a, const Item& b) {
    return a.key != b.key ? a.key < b.key : a.record < b.record;
  }

  // Puts x into the subtree of page; true with *up when the page split.
  bool Insert(int32_t page, const Item& x, Item* up) {
    if (page == 0) {
      *up = x;
      return true;
    }
    size_t r = 0;
    while (r < pages_[page].items.size() && Before(pages_[page].items[r], x)) ++r;
    const int32_t child = r == 0 ? pages_[page].leftmost : pages_[page].items[r - 1].child;
    Item rising;
    if (!Insert(child, x, &rising)) return false;
    std::vector<Item>& items = pages_[page].items;
    items.insert(items.begin() + static_cast<long>(r), rising);
    if (items.size() <= 10) return false;
    Page fresh;
    fresh.items.assign(items.begin() + 6, items.end());
    *up = items[5];
    fresh.leftmost = up->child;
    items.resize(5);
    pages_.push_back(fresh);
    up->child = static_cast<int32_t>(pages_.size()) - 1;
    return true;
  }

  int keyLength_;
  int32_t keys_ = 0;
  int32_t root_ = 0;
  std::vector<Page> pages_ = std::vector<Page>(1);  // page 0 stands for the header
};

// A build that adds its keys in place gives, byte for byte, the file that
// adding them one by one in record order gives, up to the most records that
// always fit in 32,767 pages.
TEST_F(IndexBuildTest, ABuildInPlaceIsTheFileOfAddingTheKeysInRecordOrder) {
  InitIndexCache(kDefaultCacheSlots);
  std::mt19937 random(7);
  auto shuffled = [&random](std::vector<std::string> keys) {
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
  };
  std::vector<std::string> randomKeys, cutKeys, sameKey(3000, "JANSEN"), sharedStart, ascending,
      descending, edgeBytes;
  for (const auto& [key, record] : RandomEntries(11, 100000, 30)) randomKeys.push_back(key);
  for (const auto& [key, record] : RandomEntries(12, 3000, 14)) cutKeys.push_back(key);
  for (int i = 0; i < 9000; ++i) sharedStart.push_back("ABCDEFGHIJKL" + std::to_string(i));
  for (int i = 1; i <= 5000; ++i) ascending.push_back(std::to_string(100000 + i));
  descending.assign(ascending.rbegin(), ascending.rend());
  // Zero bytes (as a short key is padded), 0x01 and 0xFF around the first
  // eight bytes.
  for (const std::string& start : {std::string(), std::string(8, '\xFF'), std::string("AB")})
    for (const std::string& end :
         {std::string(), std::string("\xFF"), std::string(1, '\0'), std::string(3, '\0')})
      for (int copies = 0; copies < 3 && !(start + end).empty(); ++copies)
        edgeBytes.push_back(start + end);

  struct Keys {
    const char* what;
    int keyLength;
    std::vector<std::string> keys;
  };
  const Keys cases[] = {
      {"100,000 random keys of up to 30 letters", 30, randomKeys},
      {"keys longer than the key length", 8, cutKeys},
      {"one key for every record", 6, sameKey},
      {"keys that share their first 12 bytes", 20, shuffled(sharedStart)},
      {"ascending keys", 6, ascending},
      {"descending keys", 6, descending},
      {"zero, 0x01 and 0xFF bytes", 11, shuffled(edgeBytes)},
  };
  for (const Keys& c : cases) {
    SCOPED_TRACE(c.what);
    table.clear();
    ReferenceIndex reference(c.keyLength);
    for (size_t i = 0; i < c.keys.size(); ++i) {
      const bool deleted = i % 13 == 5;
      table.push_back({c.keys[i], deleted});
      std::string key = c.keys[i];
      UpperCase(key);
      key.resize(std::min<size_t>(key.size(), c.keyLength));
      if (!deleted) reference.Add(key, static_cast<int32_t>(i + 1));
    }
    IndexFile index;
    ASSERT_TRUE(BuildIndex(index, DosPath("B.IX1"), c.keyLength));
    CloseIndex(index);
    EXPECT_EQ(FirstDifference(FileBytes("B.IX1"), reference.Bytes()), "");
  }
}

// An independent check of a whole index file: its header, every page's
// size and item count, all leaves on one level (at most 10), every page
// reached once, and the entries in (key, record) order being those wanted.
void CheckTree(const std::string& bytes, int keyLength, const Entries& wanted) {
  const size_t pageSize = 10 * keyLength + 95;
  ASSERT_EQ(bytes.size() % pageSize, 0u) << "not whole pages";
  const int32_t pages = static_cast<int32_t>(bytes.size() / pageSize) - 1;
  auto int32At = [&bytes](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return static_cast<int32_t>(v);
  };
  EXPECT_EQ(int32At(0), -1);
  EXPECT_EQ(int32At(4), 0);
  EXPECT_EQ(static_cast<uint8_t>(bytes[12]) | static_cast<uint8_t>(bytes[13]) << 8,
            static_cast<int>(pageSize));
  EXPECT_EQ(static_cast<uint32_t>(int32At(14)),
            1u + 1000u * static_cast<uint32_t>(wanted.size()) + 1u);
  const int32_t root = int32At(8);
  if (wanted.empty()) {
    EXPECT_EQ(root, 0);
    return;
  }
  std::vector<int> reached(static_cast<size_t>(pages) + 1, 0);
  Entries seen;
  std::set<int> leafDepths;
  bool sane = true;
  // In order, depth first, with an explicit stack of (page, next item).
  std::function<void(int32_t, int)> visit = [&](int32_t page, int depth) {
    if (!sane) return;
    if (page < 1 || page > pages || depth > 10 || reached[page]++ != 0) {
      sane = false;
      ADD_FAILURE() << "page " << page << " out of place at depth " << depth;
      return;
    }
    const size_t base = pageSize * page;
    const int count = static_cast<uint8_t>(bytes[base]);
    if (count > 10 || count < (page == root ? 1 : 5)) {
      sane = false;
      ADD_FAILURE() << "page " << page << " holds " << count << " items";
      return;
    }
    const int32_t leftmost = int32At(base + 1);
    if (leftmost == 0) leafDepths.insert(depth);
    for (int i = 0; i <= count; ++i) {
      const int32_t child = i == 0 ? leftmost : int32At(base + 5 + (keyLength + 9) * (i - 1) + 4);
      if ((child == 0) != (leftmost == 0)) {
        sane = false;
        ADD_FAILURE() << "page " << page << " is half a leaf";
        return;
      }
      if (child != 0) visit(child, depth + 1);
      if (i == count) break;
      const size_t item = base + 5 + (keyLength + 9) * i;
      const int length = static_cast<uint8_t>(bytes[item + 8]);
      if (length > keyLength) {
        sane = false;
        ADD_FAILURE() << "a key of " << length << " bytes in page " << page;
        return;
      }
      seen.emplace_back(bytes.substr(item + 9, length), int32At(item));
    }
  };
  visit(root, 1);
  ASSERT_TRUE(sane);
  EXPECT_EQ(leafDepths.size(), 1u) << "leaves on more than one level";
  EXPECT_EQ(std::count(reached.begin() + 1, reached.end(), 1), pages) << "pages never reached";
  Entries sorted = wanted;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_TRUE(seen == sorted) << "the entries differ from the records not deleted";
}

// A sorted build gives a sound tree whatever its keys and however many
// runs its sort writes; the big one has more than 32,767 pages.
TEST_F(IndexBuildTest, ASortedBuildGivesASoundTree) {
  countAsBig = true;
  std::vector<std::string> randomKeys, sameKey(7000, "JANSEN"), ascending, shortKeys, big;
  for (const auto& [key, record] : RandomEntries(21, 20000, 30)) randomKeys.push_back(key);
  for (int i = 1; i <= 9000; ++i) ascending.push_back(std::to_string(100000 + i));
  for (const auto& [key, record] : RandomEntries(22, 6000, 2)) shortKeys.push_back(key);
  for (const auto& [key, record] : RandomEntries(23, 380000, 4)) big.push_back(key);
  struct Case {
    const char* what;
    int keyLength;
    size_t memory;  // 0: the default, all pairs in memory
    const std::vector<std::string>* keys;
    int32_t records;  // the first ones of keys
  };
  const Case cases[] = {
      {"one pair", 10, 0, &randomKeys, 1},
      {"ten pairs: a root leaf", 10, 0, &randomKeys, 10},
      {"eleven pairs: two levels", 10, 0, &randomKeys, 11},
      {"random keys in memory", 30, 0, &randomKeys, 20000},
      {"random keys in runs on scratch files", 30, kSmallBuildMemory, &randomKeys, 20000},
      {"one key for every record, in runs", 6, kSmallBuildMemory, &sameKey, 7000},
      {"ascending keys, in runs", 6, kSmallBuildMemory, &ascending, 9000},
      {"keys of one and two letters cut to one", 1, kSmallBuildMemory, &shortKeys, 6000},
      {"more than 32,767 pages, in runs", 4, size_t{1} << 20, &big, 380000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetIndexBuildMemory(c.memory);
    table.clear();
    Entries wanted;
    for (int32_t i = 0; i < c.records; ++i) {
      const bool deleted = i % 11 == 3;
      table.push_back({(*c.keys)[i], deleted});
      if (!deleted) wanted.emplace_back((*c.keys)[i].substr(0, c.keyLength), i + 1);
    }
    IndexFile index;
    ASSERT_TRUE(BuildIndex(index, DosPath("S.IX1"), c.keyLength));
    CloseIndex(index);
    const std::string bytes = FileBytes("S.IX1");
    CheckTree(bytes, c.keyLength, wanted);
    if (c.records == 380000) {
      EXPECT_GT(bytes.size() / (10 * c.keyLength + 95), 32768u);
    }
    EXPECT_EQ(host::TempSpaceUsed(), 0);
  }
}

// A sort on worker threads gives the file of a sort on one thread, byte for
// byte, however many runs it writes; a full scratch disk and a cancel end
// it as on one thread, with no scratch file and no thread left behind. Run
// under ThreadSanitizer (make test-thread), a page or pair touched by two
// threads at once fails it.
class ThreadedBuildTest : public IndexBuildTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    SetIndexBuildThreads(-1);
    IndexBuildTest::TearDown();
  }
  // The bytes of the index of table built with the given workers.
  std::string Built(int workers, size_t memory, int keyLength) {
    SetIndexBuildThreads(workers);
    SetIndexBuildMemory(memory);
    IndexFile index;
    EXPECT_TRUE(BuildIndex(index, DosPath("T.IX1"), keyLength));
    CloseIndex(index);
    EXPECT_EQ(host::TempSpaceUsed(), 0);
    return FileBytes("T.IX1");
  }
};

INSTANTIATE_TEST_SUITE_P(Workers, ThreadedBuildTest, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return std::to_string(info.param) + "Workers"; });

TEST_P(ThreadedBuildTest, TheFileIsTheOneOfASortOnOneThread) {
  countAsBig = true;
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    size_t memory;
  };
  std::vector<std::string> randomKeys, names;
  for (const auto& [key, record] : RandomEntries(31, 40000, 30)) randomKeys.push_back(key);
  for (int i = 0; i < 30000; ++i) names.push_back("NAAM" + std::to_string(i * 7 % 400));
  const Case cases[] = {
      {"all in memory", randomKeys, 0},
      {"random keys in many runs", randomKeys, kSmallBuildMemory},
      {"few distinct keys in many runs", names, kSmallBuildMemory},
      {"one run a worker", randomKeys, 3 << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table.clear();
    for (size_t i = 0; i < c.keys.size(); ++i) table.push_back({c.keys[i], i % 13 == 5});
    const std::string alone = Built(0, c.memory, 30);
    EXPECT_EQ(FirstDifference(Built(GetParam(), c.memory, 30), alone), "");
  }
}

TEST_P(ThreadedBuildTest, AFullScratchDiskEndsTheBuildAsOnOneThread) {
  countAsBig = true;
  for (int i = 0; i < 9000; ++i) table.push_back({"K" + std::to_string(i * 7919 % 100000)});
  SetIndexBuildThreads(GetParam());
  SetIndexBuildMemory(kSmallBuildMemory);
  host::Scoped<host::LimitedTempSpace> space(20000);
  console().Answer(13);
  IndexFile index;
  EXPECT_FALSE(BuildIndex(index, DosPath("W.IX1"), 30));
  EXPECT_TRUE(console().Showed("Schrijven naar " + host::TempDirectory() +
                               ": Fout bij schrijven naar schijf."));
  EXPECT_TRUE(console().answers.empty()) << "the question came more than once";
  EXPECT_FALSE(drive_.HostFileExists("W.IX1"));
  EXPECT_EQ(host::TempSpaceUsed(), 0) << "a scratch file left";
}

TEST_P(ThreadedBuildTest, ACancelWhileTheTreeIsWrittenStopsTheMerges) {
  countAsBig = true;
  SetIndexBuildThreads(GetParam());
  SetIndexBuildMemory(kSmallBuildMemory);
  for (const auto& [key, record] : RandomEntries(5, 30000, 30)) table.push_back({key});
  int shown = 0;
  console().onChange = [&] {
    if (keyRecord == static_cast<int32_t>(table.size()) + 1 &&
        CounterShown() == std::to_string(table.size() + 1) && ++shown == 2)
      console().PushKey(27);
  };
  console().Answer('J');
  IndexFile index;
  EXPECT_FALSE(BuildIndex(index, DosPath("C.IX1"), 30));
  console().onChange = nullptr;
  EXPECT_TRUE(console().Showed("Opbouw C:\\C.IX1 afbreken (bestand wordt verwijderd)"));
  EXPECT_FALSE(drive_.HostFileExists("C.IX1"));
  EXPECT_EQ(host::TempSpaceUsed(), 0) << "a scratch file left";
}

// A table on the drive whose keys the build may cut from its stored
// records: the key source reads each record and cuts the same key from it.
Table cutTable;
constexpr RecordKeyCut kNameCut{1, 20, false, 20};

void CutKeySource(int32_t& number, std::string& key) {
  if (number < 1 || number > cutTable.recordCount) return;
  currentRecord = number;
  LoadCurrentRecord(cutTable);  // a record that cannot be read keeps the bytes held
  char bytes[kMaxKeyLength];
  const int length = CutRecordKey(kNameCut, cutTable.recordBuffer.data(),
                                  static_cast<int>(cutTable.recordBuffer.size()), bytes);
  keyValid = length >= 0;
  key = keyValid ? std::string(bytes, static_cast<size_t>(length)) : "DELETED";
}

bool CutKeys(Table** cut, RecordKeyCut* where) {
  *cut = &cutTable;
  *where = kNameCut;
  return true;
}

TEST_P(ThreadedBuildTest, KeysCutOnTheWorkersGiveTheFileOfKeysReadOneByOne) {
  const std::vector<dbf_writer::Field> fields = {{"NAAM", 'C', 20, 0}};
  std::vector<std::string> records;
  std::mt19937 random(17);
  for (int i = 0; i < 9000; ++i) {
    std::string name;
    for (int n = static_cast<int>(random() % 24); n > 0; --n)
      name.push_back("aAbBzZ 9\x01"[random() % 9]);
    records.push_back(dbf_writer::Record(fields, {name}, i % 13 == 5, true));
  }
  const std::string bytes = dbf_writer::Table(dbf_writer::Header{}, fields, records);
  const size_t header = bytes.size() - 1 - 21 * records.size();
  struct Case {
    const char* what;
    size_t cutAt;  // the file's size once the table is open (0: whole)
    int missing;   // records the count says that are not there at all
  } const cases[] = {
      {"every record whole", 0, 0},
      {"the file ends inside the last record", header + 21 * 9000 - 7, 0},
      {"a record cut short, one missing", header + 21 * 8998 + 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drive_.WriteHostFile("T.DBF", bytes);
    ASSERT_TRUE(OpenTable(cutTable, DosPath("T.DBF")));
    if (c.cutAt != 0) std::filesystem::resize_file(drive_.HostPath("T.DBF"), c.cutAt);
    // Each missing record's read failure is shown and waits for a key, in
    // both builds.
    for (int i = 0; i < 2 * c.missing; ++i) console().Answer(13);
    InstallKeySource(
        CutKeySource, [] { return kMostRecordsAddedInPlace + 1; }, true);
    const std::string alone = Built(0, kSmallBuildMemory, 20);
    InstallKeySource(
        CutKeySource, [] { return kMostRecordsAddedInPlace + 1; }, true, CutKeys);
    const std::string cut = Built(GetParam(), kSmallBuildMemory, 20);
    CloseTable(cutTable);
    EXPECT_TRUE(console().answers.empty());
    EXPECT_GT(alone.size(), 2000u);
    EXPECT_EQ(FirstDifference(cut, alone), "");
  }
}

}  // namespace
