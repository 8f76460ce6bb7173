// The page cache with its compact part: files built through caches of any
// size, one file or two at once, are byte for byte the files of a 15-slot
// cache; pages in the compact part count as cached, are dropped and flushed
// with the others, and a failed write of a page leaving the cache loses
// that page alone.
#include <string>

#include "index/page_cache.h"
#include "index_fixture.h"
#include "support/fault_fs.h"
#include "table/table.h"

namespace {

class PageCacheTest : public IndexTest {
 protected:
  // Builds name from entries through a cache of `slots` (made, keys added,
  // closed) and gives its bytes.
  std::string Built(int slots, const std::string& name, int keyLength, const Entries& entries) {
    InitIndexCache(slots);
    IndexFile index;
    EXPECT_TRUE(MakeIndex(index, DosPath(name), keyLength));
    for (const auto& [key, record] : entries) Add(index, key, record);
    CloseIndex(index);
    EXPECT_TRUE(index.ok);
    return FileBytes(name);
  }
  static void Add(IndexFile& index, const std::string& key, int32_t record) {
    AddKey(index, key, record);
    EXPECT_TRUE(index.ok) << key << " " << record;
  }
};

// 120 slots are 30 unpacked ones and a ring of some 200 compact pages, so
// pages keep moving between the parts and out to the file; 100000 slots
// keep every page.
TEST_F(PageCacheTest, FilesDoNotDependOnTheCacheWithItsCompactPart) {
  struct Case {
    const char* what;
    int keyLength;
    int maxLength;  // of the keys added; longer than keyLength: cut
  } cases[] = {{"key length 30", 30, 30}, {"keys cut to 8", 8, 20}, {"short keys", 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Entries entries = RandomEntries(5, 4000, c.maxLength);
    const std::string expected = Built(kMinCacheSlots, "E.IX1", c.keyLength, entries);
    EXPECT_GT(expected.size(), 400u * IndexPageSize(c.keyLength));
    for (int slots : {120, 121, 300, 2000, 100000}) {
      EXPECT_EQ(FirstDifference(Built(slots, "E.IX1", c.keyLength, entries), expected), "")
          << slots << " slots";
    }
  }
}

// Two files built at once share the cache: each pushes the other's pages
// through the compact part and out. Built in turns, or one paused while the
// other fills the slots, a file's pages come back from the compact part into
// slots the other had, and are flushed from there with the rest.
TEST_F(PageCacheTest, TwoFilesBuiltAtOnceAreTheFilesBuiltAlone) {
  const Entries first = RandomEntries(21, 3000, 12);
  const Entries second = RandomEntries(22, 3000, 25);
  struct Run {
    bool toA;  // else to b
    size_t keys;
  };
  struct Case {
    const char* what;
    std::vector<Run> runs;
    bool restInTurns;  // after the runs, the keys left in turns
  } cases[] = {
      {"in turns", {}, true},
      {"b paused", {{false, 40}, {true, 400}, {false, 10}}, false},
      {"b paused, then in turns", {{false, 40}, {true, 400}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitIndexCache(150);
    IndexFile a;
    IndexFile b;
    ASSERT_TRUE(MakeIndex(a, DosPath("A.IX1"), 12));
    ASSERT_TRUE(MakeIndex(b, DosPath("B.IX2"), 25));
    size_t inA = 0;  // the keys given to each
    size_t inB = 0;
    auto addToA = [&] {
      Add(a, first[inA].first, first[inA].second);
      ++inA;
    };
    auto addToB = [&] {
      Add(b, second[inB].first, second[inB].second);
      ++inB;
    };
    for (const Run& run : c.runs) {
      for (size_t i = 0; i < run.keys; ++i) run.toA ? addToA() : addToB();
    }
    while (c.restInTurns && (inA < first.size() || inB < second.size())) {
      if (inA < first.size()) addToA();
      if (inB < second.size()) addToB();
    }
    CloseIndex(a);
    CloseIndex(b);
    EXPECT_EQ(CachedPageCount(b, false), 0);
    const std::string builtA = FileBytes("A.IX1");
    const std::string builtB = FileBytes("B.IX2");
    const std::string alone1 =
        Built(kMinCacheSlots, "A.IX1", 12, Entries(first.begin(), first.begin() + inA));
    const std::string alone2 =
        Built(kMinCacheSlots, "B.IX2", 25, Entries(second.begin(), second.begin() + inB));
    EXPECT_EQ(FirstDifference(builtA, alone1), "");
    EXPECT_EQ(FirstDifference(builtB, alone2), "");
  }
}

TEST_F(PageCacheTest, CompactPagesAreCountedDroppedAndFlushed) {
  InitIndexCache(120);
  const Entries entries = RandomEntries(9, 1500, 10);
  IndexFile index;
  ASSERT_TRUE(MakeIndex(index, DosPath("C.IX1"), 10));
  for (const auto& [key, record] : entries) Add(index, key, record);
  // More pages than the 30 unpacked slots are still held, all changed.
  const int held = CachedPageCount(index, false);
  EXPECT_GT(held, 60);
  EXPECT_EQ(CachedPageCount(index, true), held);
  CloseIndex(index);
  ASSERT_TRUE(index.ok);
  EXPECT_EQ(CachedPageCount(index, false), 0);
  ASSERT_TRUE(OpenIndex(index, DosPath("C.IX1"), 10));
  Entries sorted = entries;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(WalkForward(index), sorted);
  EXPECT_GT(CachedPageCount(index, false), 60) << "a walk keeps the pages it read";
  EXPECT_EQ(CachedPageCount(index, true), 0);
  DropPages(index);
  EXPECT_EQ(CachedPageCount(index, false), 0);
  EXPECT_EQ(WalkBackward(index), Entries(sorted.rbegin(), sorted.rend()));
  CloseIndex(index);
}

// In multi-user mode a file rebuilt elsewhere loses every cached page,
// compact ones included, and is walked from its new content.
TEST_F(PageCacheTest, ARefreshDropsTheCompactPagesOfAChangedFile) {
  InitIndexCache(120);
  IndexFile reader;
  MakeWithEntries(reader, "M.IX1", 10, RandomEntries(3, 1500, 10));
  WalkForward(reader);
  ASSERT_GT(CachedPageCount(reader, false), 60);
  IndexFile builder;  // another station's copy of the file
  const Entries fresh = RandomEntries(4, 700, 10);
  MakeWithEntries(builder, "M.IX1", 10, fresh);
  CloseIndex(builder);
  multiUser = true;
  IndexCursor cursor(reader);
  RefreshIndex(cursor, false);
  EXPECT_TRUE(indexChanged);
  EXPECT_EQ(CachedPageCount(reader, false), 0);
  Entries sorted = fresh;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(WalkForward(reader), sorted);
  multiUser = false;
  CloseIndex(reader);
}

// New pages, each changed, push the oldest compact pages out to the file;
// when such a write fails, that page is lost and nothing else.
TEST_F(PageCacheTest, AFailedWriteOfAPageLeavingTheCompactPartLosesOnlyThatPage) {
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  InitIndexCache(120);
  IndexFile index;
  ASSERT_TRUE(MakeIndex(index, DosPath("W.IX1"), 10));
  auto addPage = [&] {
    int32_t number = 0;
    IndexPage* page = NewPage(index, &number);
    if (page == nullptr) return false;
    page->count = 1;
    page->leftmost = 0;
    page->Item(1) = IndexItem{number, 0, 3, {'K', 'E', 'Y'}};
    MarkPageChanged(page);
    return true;
  };
  for (int i = 0; i < 10000 && faults.Calls(FsOp::kWrite, "W.IX1") < 3; ++i) ASSERT_TRUE(addPage());
  ASSERT_EQ(faults.Calls(FsOp::kWrite, "W.IX1"), 3) << "pages leave the cache for the file";
  const int dirty = CachedPageCount(index, true);
  EXPECT_EQ(dirty, index.recordsInFile - 3) << "all pages but the two written are held";
  faults.Fail(FsOp::kWrite, "W.IX1", 150);
  console().Answer('A');
  EXPECT_FALSE(addPage());
  EXPECT_FALSE(index.ok);
  EXPECT_TRUE(console().Showed("Schrijven naar C:\\W.IX1: Schijf beveiligd."));
  EXPECT_TRUE(console().answers.empty());
  EXPECT_EQ(CachedPageCount(index, true), dirty - 1);
  DropPages(index);
  EXPECT_EQ(CachedPageCount(index, false), 0);
}

// Callers keep the page they got last while they ask for one more (a split
// takes a new page while it still fills the old one): that page keeps its
// slot even when every slot was used since the clock hand last passed.
TEST_F(PageCacheTest, ThePageGotLastKeepsItsSlotThroughTheNextRequest) {
  IndexFile index;
  MakeWithEntries(index, "P.IX1", 4, RandomEntries(17, 300, 4));
  ASSERT_GT(index.recordsInFile, 2 * kMinCacheSlots);
  struct Case {
    const char* what;
    bool newPage;  // else GetPage of a page not cached
  } cases[] = {{"NewPage", true}, {"GetPage", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitIndexCache(kMinCacheSlots);
    // Every slot in use and used; the hand has come round to page 1's slot.
    for (int32_t page = 1; page <= kMinCacheSlots; ++page) ASSERT_NE(GetPage(index, page), nullptr);
    IndexPage* kept = GetPage(index, 1);
    ASSERT_NE(kept, nullptr);
    const IndexPage before = *kept;
    int32_t number = 0;
    IndexPage* other = c.newPage ? NewPage(index, &number) : GetPage(index, kMinCacheSlots + 1);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, kept);
    EXPECT_EQ(GetPageAgain(index, 1, kept), kept);
    EXPECT_EQ(kept->count, before.count);
    EXPECT_EQ(kept->Item(1).record, before.Item(1).record);
    if (c.newPage) DropPages(index);
  }
  CloseIndex(index);
}

}  // namespace
