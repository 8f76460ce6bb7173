// Read and write failures through the fault-injecting file system.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <regex>
#include <string>

#include "index/page_cache.h"
#include "index_fixture.h"
#include "screen/key_codes.h"
#include "host/exit.h"
#include "support/fault_fs.h"
#include "table/table.h"

namespace {

class IndexFaultTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    use_ = std::make_unique<ScopedFileSystem>(faults_);
    for (int i = 1; i <= 2000; ++i)
      entries_.emplace_back("K" + std::to_string(i * 7919 % 10007), i);
    MakeWithEntries(index_, "F.IX1", 6, entries_);
  }
  void TearDown() override {
    CloseIndex(index_);
    use_.reset();
    IndexTest::TearDown();
  }
  FaultFileSystem faults_;
  std::unique_ptr<ScopedFileSystem> use_;
  Entries entries_;
  IndexFile index_;
};

TEST_F(IndexFaultTest, AFailedReadEndsTheStepAndLeavesNoPageBehind) {
  struct Case {
    const char* what;
    int code;
    uint8_t answer;
    bool ok;
    const char* message;
  };
  const Case cases[] = {
      {"nothing read", 100, kKeyEnter, false, "Lezen C:\\F.IX1: Fout bij lezen van schijf."},
      {"drive not ready, Afbreken", 152, 'A', false, "Lezen C:\\F.IX1: Schijf niet gereed."},
      {"drive not ready, Opnieuw", 152, 'O', true, "Lezen C:\\F.IX1: Schijf niet gereed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitIndexCache(kMinCacheSlots);  // empty slots: the next search reads every page
    faults_.Fail(FsOp::kRead, "F.IX1", c.code);
    console().shots.clear();
    console().Answer(c.answer);
    IndexCursor cursor(index_);
    cursor.SearchKey("K7919");
    EXPECT_EQ(cursor.ok(), c.ok);
    EXPECT_TRUE(console().Showed(c.message));
    if (!c.ok) {
      EXPECT_EQ(cursor.key(), "");
      EXPECT_EQ(cursor.record(), 0);
      EXPECT_FALSE(cursor.Valid());
    }
    // The page that failed was not kept: the same search finds the key now.
    cursor.SearchKey("K7919");
    ASSERT_TRUE(cursor.ok());
    EXPECT_EQ(cursor.key(), "K7919");
    EXPECT_EQ(cursor.record(), 1);
  }
}

TEST_F(IndexFaultTest, AFailedWriteOfAPagePushedOutLosesOnlyThatPage) {
  IndexFile built;
  ASSERT_TRUE(MakeIndex(built, DosPath("G.IX1"), 6));
  console().Answer('A');
  bool armed = false;
  for (const auto& [key, record] : entries_) {
    if (!armed && CachedPageCount(built, true) >= 10) {
      faults_.Fail(FsOp::kWrite, "G.IX1", 150);
      armed = true;
    }
    const int dirtyBefore = CachedPageCount(built, true);
    AddKey(built, key, record);
    if (!built.ok) {
      // The slot of the page that could not be written is free again, and
      // the failing step marked nothing.
      EXPECT_EQ(CachedPageCount(built, true), dirtyBefore - 1);
      EXPECT_TRUE(console().Showed("Schrijven naar C:\\G.IX1: Schijf beveiligd."));
      break;
    }
  }
  EXPECT_FALSE(built.ok);
  EXPECT_TRUE(console().answers.empty());
  DropPages(built);
}

// The header read fails, or the file cannot follow its name to the file
// another station made under it: shown, ok() false, and the next refresh
// works again.
TEST_F(IndexFaultTest, AFailedHeaderReadInARefreshEndsItWithIndexOkFalse) {
  const struct {
    FsOp op;
    int code;
  } cases[] = {{FsOp::kRead, 100}, {FsOp::kFollowName, 5}};
  multiUser = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    console().shots.clear();
    faults_.Fail(c.op, "F.IX1", c.code);
    console().Answer(kKeyEnter);
    IndexCursor cursor(index_);
    RefreshIndex(cursor, true);
    EXPECT_FALSE(cursor.ok());
    EXPECT_FALSE(indexChanged);
    EXPECT_TRUE(console().Showed("Lezen C:\\F.IX1: "));
    RefreshIndex(cursor, true);
    EXPECT_TRUE(cursor.ok());
  }
  multiUser = false;
}

}  // namespace

namespace {

RecordingConsole* childConsole = nullptr;

// The exit step of the child below: the message must have been shown, with
// a shortfall of at least one byte and at most what the smallest cache of
// 15 pages takes (some 35 kB).
void CheckShortageMessage() {
  if (childConsole == nullptr) std::_Exit(7);
  for (const auto& shot : childConsole->shots) {
    for (const std::string& row : shot.rows) {
      std::smatch m;
      if (!std::regex_search(
              row, m, std::regex("Tekort aan dynamisch geheugen voor index: (\\d+) bytes\\.")))
        continue;
      const long lacking = std::stol(m[1]);
      std::_Exit(lacking >= 1 && lacking <= 64 * 1024 ? 0 : 9);
    }
  }
  std::_Exit(7);
}

// The heap of a child taken whole: the address space is held at its size and
// blocks are taken until none is given. The blocks come back one at a time
// through the out-of-memory handler, so that the program's own allocations
// go on while a part that runs without that handler (the page cache) finds
// no memory.
struct HeldBlock {
  HeldBlock* next;
};
HeldBlock* heldBlocks = nullptr;

void GiveBackABlock() {
  if (heldBlocks == nullptr) {
    std::set_new_handler(nullptr);
    return;
  }
  HeldBlock* next = heldBlocks->next;
  std::free(heldBlocks);
  heldBlocks = next;
}

void TakeTheWholeHeap() {
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  setrlimit(RLIMIT_AS, &limit);
  while (void* block = std::malloc(4096)) {
    auto* held = static_cast<HeldBlock*>(block);
    held->next = heldBlocks;
    heldBlocks = held;
  }
  std::set_new_handler(GiveBackABlock);
}

class IndexMemoryTest : public IndexTest {
 protected:
  IndexFile index_;
};

TEST_F(IndexMemoryTest, OnlyACacheOfFewerThan15PagesEndsTheProgramWithTheShortfall) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator ends the process itself";
#endif
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    childConsole = &console();
    console().Answer(kKeyEnter);
    host::ResetExitSteps();
    host::AddExitStep(CheckShortageMessage);
    TakeTheWholeHeap();
    InitIndexCache(kDefaultCacheSlots);
    std::_Exit(8);  // not reached: the program ends in there
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "7: no message, 8: the program went on, 9: wrong shortfall";
}

TEST_F(IndexMemoryTest, ACacheLargerThanTheMemoryStartsAndIsTakenAsItFills) {
  InitIndexCache(INT32_MAX);  // some 900 GB, were it taken at once
  EXPECT_FALSE(console().Showed("Tekort aan dynamisch geheugen"));
  const Entries entries = RandomEntries(11, 3000, 8);
  MakeWithEntries(index_, "M.IX1", 8, entries);
  Entries sorted = entries;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(WalkForward(index_), sorted);
  CloseIndex(index_);
  InitIndexCache(kMinCacheSlots);
}

}  // namespace
