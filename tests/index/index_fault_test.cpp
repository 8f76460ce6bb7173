// Read and write failures through the fault-injecting file system.
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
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
    currentKey = "K7919";
    SearchKey(index_);
    EXPECT_EQ(indexOk, c.ok);
    EXPECT_TRUE(console().Showed(c.message));
    if (!c.ok) {
      EXPECT_EQ(currentKey, "");
      EXPECT_EQ(currentRecord, 0);
      EXPECT_EQ(index_.pathDepth, 0);
    }
    // The page that failed was not kept: the same search finds the key now.
    currentKey = "K7919";
    SearchKey(index_);
    ASSERT_TRUE(indexOk);
    EXPECT_EQ(currentKey, "K7919");
    EXPECT_EQ(currentRecord, 1);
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
    currentKey = key;
    currentRecord = record;
    AddKey(built);
    if (!indexOk) {
      // The slot of the page that could not be written is free again, and
      // the failing step marked nothing.
      EXPECT_EQ(CachedPageCount(built, true), dirtyBefore - 1);
      EXPECT_TRUE(console().Showed("Schrijven naar C:\\G.IX1: Schijf beveiligd."));
      break;
    }
  }
  EXPECT_FALSE(indexOk);
  EXPECT_TRUE(console().answers.empty());
  DropPages(built);
}

// The header read fails, or the file cannot follow its name to the file
// another station made under it: shown, indexOk false, and the next refresh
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
    RefreshIndex(index_, true);
    EXPECT_FALSE(indexOk);
    EXPECT_FALSE(indexChanged);
    EXPECT_TRUE(console().Showed("Lezen C:\\F.IX1: "));
    RefreshIndex(index_, true);
    EXPECT_TRUE(indexOk);
  }
  multiUser = false;
}

}  // namespace

namespace {

RecordingConsole* childConsole = nullptr;

// The exit step of the child below: the message must have been shown.
void CheckShortageMessage() {
  if (childConsole == nullptr ||
      !childConsole->Showed("Tekort aan dynamisch geheugen voor index: "))
    std::_Exit(7);
}

class IndexMemoryTest : public IndexTest {};

TEST_F(IndexMemoryTest, TooLittleMemoryForThePageCacheEndsTheProgramWithItsMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator ends the process itself";
#endif
  // Where the system promises any amount of memory the allocation would not
  // fail but exhaust the machine.
  if (FILE* mode = std::fopen("/proc/sys/vm/overcommit_memory", "r")) {
    const int c = std::fgetc(mode);
    std::fclose(mode);
    if (c == '1') GTEST_SKIP() << "memory overcommitted without limit";
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    childConsole = &console();
    console().Answer(kKeyEnter);
    host::ResetExitSteps();
    host::AddExitStep(CheckShortageMessage);
    InitIndexCache(INT32_MAX);  // some 900 GB
    std::_Exit(8);              // not reached: the program ends in there
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
