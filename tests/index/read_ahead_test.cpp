// Walking ahead of a walk through the cards: quiet steps that land where
// NextKey lands, that leave every damage and failed read (with its message)
// to NextKey, and pages read ahead of the walk, in file order and beforehand,
// so that a walk over a large index costs few reads.
#include "index/read_ahead.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "index/page_cache.h"
#include "index_fixture.h"
#include "screen/key_codes.h"
#include "support/fault_fs.h"
#include "table/table.h"

namespace {

constexpr int kKeyLength = 6;

// The entries of up to count quiet steps from where cursor stands, taken
// pieceSize at a time; cursor then stands where the quiet steps ended.
Entries QuietEntries(IndexCursor& cursor, int count, int pieceSize) {
  IndexCursor quiet(cursor.index(), CursorOptions{.quiet = true});
  quiet.StandOn(cursor);
  Entries seen;
  std::vector<char> keys(static_cast<size_t>(pieceSize) * kMaxKeyLength);
  std::vector<uint8_t> lengths(pieceSize);
  std::vector<int32_t> records(pieceSize);
  EntryList list{keys.data(), kMaxKeyLength, lengths.data(), records.data()};
  while (static_cast<int>(seen.size()) < count) {
    const int taken =
        quiet.NextKeys(std::min(pieceSize, count - static_cast<int>(seen.size())), list);
    for (int i = 0; i < taken; ++i) {
      seen.emplace_back(
          std::string(keys.data() + static_cast<size_t>(i) * kMaxKeyLength, lengths[i]),
          records[i]);
    }
    if (taken == 0) break;
  }
  cursor.StandOn(quiet);
  return seen;
}

class IndexAheadTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    use_ = std::make_unique<ScopedFileSystem>(faults_);
  }
  void TearDown() override {
    CloseIndex(index_);
    use_.reset();
    IndexTest::TearDown();
  }
  // The whole walk: the first entry through NextKey, the rest quietly.
  Entries WalkQuietly(int pieceSize) {
    Entries seen;
    cursor_.SeekToFirst();
    if (!cursor_.ok()) return seen;
    seen.emplace_back(cursor_.key(), cursor_.record());
    Entries rest = QuietEntries(cursor_, 1 << 30, pieceSize);
    seen.insert(seen.end(), rest.begin(), rest.end());
    return seen;
  }
  int Reads() const { return faults_.Calls(FsOp::kRead, "A.IX1"); }

  FaultFileSystem faults_;
  std::unique_ptr<ScopedFileSystem> use_;
  IndexFile index_;
  IndexCursor cursor_{index_};
};

// Every piece size and cache size gives NextKey's walk; after the last
// entry the position stays on it, and NextKey from there ends the walk.
TEST_F(IndexAheadTest, QuietStepsLandWhereNextKeyLands) {
  MakeWithEntries(index_, "A.IX1", kKeyLength, RandomEntries(3, 3000, kKeyLength));
  const Entries reference = WalkForward(index_);
  ASSERT_EQ(reference.size(), 3000u);
  for (int slots : {kMinCacheSlots, 200, 0}) {
    for (int piece : {1, 7, 1000}) {
      SCOPED_TRACE("slots " + std::to_string(slots) + " piece " + std::to_string(piece));
      InitIndexCache(slots);
      EXPECT_EQ(WalkQuietly(piece), reference);
      EXPECT_TRUE(cursor_.ok());
      EXPECT_EQ(cursor_.key(), reference.back().first);
      EXPECT_EQ(cursor_.record(), reference.back().second);
      cursor_.NextKey();
      EXPECT_FALSE(cursor_.ok());
      EXPECT_EQ(cursor_.record(), 0);
    }
  }
  EXPECT_TRUE(console().shots.empty()) << "nothing was shown";
}

// A damaged page ends the quiet steps before the step onto it, without a
// message; NextKey from there finds the damage and says so, after as many
// entries as a walk with NextKey alone.
TEST_F(IndexAheadTest, DamageIsLeftToNextKeyWithItsMessage) {
  Entries entries;
  for (int i = 1; i <= 300; ++i) entries.emplace_back("K" + std::to_string(100 + i), i);
  MakeWithEntries(index_, "A.IX1", kKeyLength, entries);
  CloseIndex(index_);
  const std::string good = FileBytes("A.IX1");
  const int pageSize = IndexPageSize(kKeyLength);
  const int32_t root = Int32At(good, 8);
  const int32_t leaf = PageAt(good, kKeyLength, PageAt(good, kKeyLength, root).leftmost).leftmost;
  ASSERT_NE(leaf, 0);
  // The second leaf in key order, made to name itself as its leftmost
  // child: a descent into it goes round until the path is full.
  const int32_t second =
      PageAt(good, kKeyLength, PageAt(good, kKeyLength, root).leftmost).children.at(0);
  ASSERT_LT(second, 128);
  const struct {
    const char* what;
    size_t offset;
    char value;
  } cases[] = {
      {"item count above 10", static_cast<size_t>(pageSize) * leaf, 11},
      {"second key out of order",
       static_cast<size_t>(pageSize) * leaf + 5 + (kKeyLength + 9) + 9 + 1, '0'},
      {"fourth key out of order",
       static_cast<size_t>(pageSize) * leaf + 5 + 3 * (kKeyLength + 9) + 9 + 1, '0'},
      {"child beyond the file", static_cast<size_t>(pageSize) * root + 1 + 3, 0x7F},
      {"a leaf that names itself", static_cast<size_t>(pageSize) * second + 1,
       static_cast<char>(second)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    bytes[c.offset] = c.value;
    drive_.WriteHostFile("A.IX1", bytes);
    InitIndexCache(kMinCacheSlots);
    console().shots.clear();
    console().answers.clear();
    console().Answer(kKeyEnter);
    ASSERT_TRUE(OpenIndex(index_, DosPath("A.IX1"), kKeyLength));
    const Entries reference = WalkForward(index_);
    ASSERT_TRUE(console().Showed("Indexbestand C:\\A.IX1 is beschadigd."));

    CloseIndex(index_);
    InitIndexCache(kMinCacheSlots);
    console().shots.clear();
    console().Answer(kKeyEnter);
    ASSERT_TRUE(OpenIndex(index_, DosPath("A.IX1"), kKeyLength));
    cursor_.SeekToFirst();
    Entries seen;
    if (cursor_.ok()) {
      seen.emplace_back(cursor_.key(), cursor_.record());
      Entries rest = QuietEntries(cursor_, 1000, 50);
      seen.insert(seen.end(), rest.begin(), rest.end());
      EXPECT_TRUE(console().shots.empty()) << "the quiet steps showed nothing";
      EXPECT_TRUE(cursor_.ok());
      cursor_.NextKey();
    }
    EXPECT_EQ(seen, reference);
    EXPECT_FALSE(cursor_.ok());
    EXPECT_TRUE(console().Showed("Indexbestand C:\\A.IX1 is beschadigd."));
    CloseIndex(index_);
  }
}

// A read that fails (even one of the retry set, which would ask) ends the
// quiet steps without a question; the position stays, and NextKey from
// there asks it.
TEST_F(IndexAheadTest, AFailedReadIsLeftToNextKeyWithItsQuestion) {
  MakeWithEntries(index_, "A.IX1", kKeyLength, RandomEntries(5, 2000, kKeyLength));
  const Entries reference = WalkForward(index_);
  {
    faults_.Clear();
    console().shots.clear();
    InitIndexCache(kMinCacheSlots);
    cursor_.SeekToFirst();
    Entries seen = {{cursor_.key(), cursor_.record()}};
    faults_.Fail(FsOp::kRead, "A.IX1", 152, kAlways);
    // The steps that need no read are taken; the first that needs one is not.
    Entries quiet = QuietEntries(cursor_, 5000, 100);
    seen.insert(seen.end(), quiet.begin(), quiet.end());
    ASSERT_LT(seen.size(), reference.size());
    EXPECT_EQ(Entries(reference.begin(), reference.begin() + static_cast<long>(seen.size())), seen);
    EXPECT_TRUE(console().shots.empty());
    EXPECT_TRUE(cursor_.ok());
    EXPECT_EQ(cursor_.key(), seen.back().first);

    console().Answer('O');  // Opnieuw: the read works again
    console().onChange = [&] {
      if (console().Showed("Schijf niet gereed")) faults_.Clear();
    };
    faults_.Clear();
    faults_.Fail(FsOp::kRead, "A.IX1", 152);
    cursor_.NextKey();
    console().onChange = nullptr;
    EXPECT_TRUE(console().Showed("Lezen C:\\A.IX1: Schijf niet gereed."));
    ASSERT_TRUE(cursor_.ok());
    seen.emplace_back(cursor_.key(), cursor_.record());
    Entries rest = QuietEntries(cursor_, 1 << 30, 100);
    seen.insert(seen.end(), rest.begin(), rest.end());
    EXPECT_EQ(seen, reference);
  }
}

// A key added and not yet written is found by the quiet steps as by
// NextKey. An entry with record number 0 (no card) is left to
// NextKey, which lands on it.
TEST_F(IndexAheadTest, QuietStepsFindWhatTheCacheHoldsAndLeaveRecordZero) {
  Entries entries = RandomEntries(11, 2000, kKeyLength);
  entries.emplace_back("MMMMMM", 0);
  {
    MakeWithEntries(index_, "A.IX1", kKeyLength, entries);
    InitIndexCache(0);
    ASSERT_TRUE(OpenIndex(index_, DosPath("A.IX1"), kKeyLength));
    const Entries all = WalkForward(index_);
    const auto zero = std::find(all.begin(), all.end(), Entry("MMMMMM", 0));
    ASSERT_NE(zero, all.end());
    cursor_.SeekToFirst();
    Entries seen = {{cursor_.key(), cursor_.record()}};
    Entries quiet = QuietEntries(cursor_, 5000, 300);
    seen.insert(seen.end(), quiet.begin(), quiet.end());
    EXPECT_EQ(seen, Entries(all.begin(), zero));
    cursor_.NextKey();
    EXPECT_EQ(Entry(cursor_.key(), cursor_.record()), *zero);

    AddKey(index_, "AAAAAA", 99999);
    ASSERT_GT(CachedPageCount(index_, true), 0);
    const Entries changed = WalkForward(index_);
    ASSERT_EQ(changed.size(), all.size() + 1);
    cursor_.SeekToFirst();
    seen = {{cursor_.key(), cursor_.record()}};
    quiet = QuietEntries(cursor_, 5000, 300);
    seen.insert(seen.end(), quiet.begin(), quiet.end());
    EXPECT_EQ(seen, Entries(changed.begin(), std::find(changed.begin(), changed.end(), *zero)));
    CloseIndex(index_);
  }
  EXPECT_TRUE(console().shots.empty());
}

// Pages that lie all over the file (keys added in random order) are read
// ahead of the walk, in file order: the walk reads far fewer times than it
// has pages, and pages written in key order come many at a time as well.
// The pages it passes do not fill the cache. A drop of the file's pages
// drops what was read ahead.
TEST_F(IndexAheadTest, AWalkReadsItsPagesAheadWithFewReads) {
  const struct {
    const char* what;
    Entries entries;
  } cases[] = {{"random order", RandomEntries(9, 20000, kKeyLength)}, {"key order", {}}};
  Entries ascending;
  for (int i = 1; i <= 20000; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "K%05d", i);
    ascending.emplace_back(key, i);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MakeWithEntries(index_, "A.IX1", kKeyLength, c.entries.empty() ? ascending : c.entries);
    const Entries reference = WalkForward(index_);
    const int pages = index_.recordsInFile - 1;
    ASSERT_GT(pages, 2000);
    InitIndexCache(200);  // holds a small part of the pages
    const int before = Reads();
    EXPECT_EQ(WalkQuietly(1000), reference);
    const int reads = Reads() - before;
    EXPECT_LT(reads, pages / 10) << reads << " reads for " << pages << " pages";
    // The pages passed quietly, those above the leaves too, leave no compact
    // copies behind in the cache's memory: its slots (a quarter) hold them,
    // beside the few of the first step, taken by NextKey.
    EXPECT_LE(CachedPageCount(index_, false), 200 / 4 + 5);
    // In a cache that could hold every page, the leaves passed do not stay:
    // what is left is mostly the pages above them, well under a quarter.
    InitIndexCache(0);
    EXPECT_EQ(WalkQuietly(1000), reference);
    EXPECT_LT(CachedPageCount(index_, false), pages / 4);

    // What was read ahead goes with the file's pages.
    cursor_.SeekToFirst();
    cursor_.ReadAhead(1000);
    DropPages(index_);
    const int afterDrop = Reads();
    cursor_.SeekToFirst();
    EXPECT_GT(Reads(), afterDrop) << "the first page is read again";
    CloseIndex(index_);
  }
  EXPECT_TRUE(console().shots.empty());
}

}  // namespace
