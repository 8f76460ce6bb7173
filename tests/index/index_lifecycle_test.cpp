// What opening and closing an index does to its file: a file that was only
// read stays byte for byte as it was, and a file whose build never ended is
// not taken for an index, neither at the next start nor by a station that
// has it open.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "index/index_build.h"
#include "index/page_cache.h"
#include "index_fixture.h"
#include "support/fault_fs.h"
#include "table/table.h"

namespace {

std::vector<std::string> keys;  // the keys of records 1, 2, ...
int dieAtRecord = 0;            // the build's process ends here, as if killed
int stopAt[3] = {};             // pipe ends a key source of a test's own uses

void TestKeys(int32_t& record, std::string& key) {
  if (dieAtRecord != 0 && record == dieAtRecord) _exit(0);
  if (record > static_cast<int32_t>(keys.size())) return;
  key = keys[record - 1];
  keyValid = true;
}

std::vector<std::string> NumberedKeys(const char* prefix, int count) {
  std::vector<std::string> made;
  for (int i = 1; i <= count; ++i)
    made.push_back(prefix + std::to_string(100000 + i * 7919 % count));
  return made;
}

// The file system in use, with a moment of another station's own just
// before this station asks for a lock.
class BeforeLock : public host::FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  int LockExclusive(host::FileHandle handle, bool* got) override {
    if (moment) std::exchange(moment, nullptr)();
    return FileSystemWrapper::LockExclusive(handle, got);
  }
  std::function<void()> moment;
};

// A third station that asks for the lock of a file at every open, create,
// lock and close this station makes, from the moment this station first
// holds the file for as long as the file holds no finished index. Had in
// that time, it would build the index as well, or find the file emptied and
// leave this station building it without a hold.
class ThirdStation : public host::FileSystemWrapper {
 public:
  ThirdStation(host::FileSystem& target, std::string path, std::function<bool()> finished)
      : FileSystemWrapper(target), path_(std::move(path)), finished_(std::move(finished)) {}
  int Open(const std::string& path, host::OpenMode mode, host::FileHandle* handle) override {
    Try("an open");
    return FileSystemWrapper::Open(path, mode, handle);
  }
  int Create(const std::string& path, host::FileHandle* handle) override {
    Try("a create");
    return FileSystemWrapper::Create(path, handle);
  }
  int Close(host::FileHandle handle) override {
    const int code = FileSystemWrapper::Close(handle);
    Try("after a close");
    return code;
  }
  int LockExclusive(host::FileHandle handle, bool* got) override {
    Try("a lock");
    const int code = FileSystemWrapper::LockExclusive(handle, got);
    held_ = held_ || *got;
    return code;
  }
  std::string slippedIn;  // the moment the third station had the lock

 private:
  void Try(const char* moment) {
    if (!held_ || !slippedIn.empty() || finished_()) return;
    host::FileHandle handle = 0;
    bool got = false;
    if (target().Open(path_, host::OpenMode::kReadWrite, &handle) != host::kDosOk) return;
    if (target().LockExclusive(handle, &got) == host::kDosOk && got) slippedIn = moment;
    target().Close(handle);
  }
  std::string path_;
  std::function<bool()> finished_;
  bool held_ = false;
};

struct FileState {
  std::string bytes;
  timespec modified{};
};

class IndexLifecycleTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    InstallKeySource(TestKeys);
    dieAtRecord = 0;
  }
  void TearDown() override {
    multiUser = false;
    InstallKeySource(nullptr);
    IndexTest::TearDown();
  }

  FileState StateOf(const std::string& name) const {
    FileState state;
    state.bytes = FileBytes(name);
    struct stat info {};
    if (stat(drive_.HostPath(name).c_str(), &info) == 0) state.modified = info.st_mtim;
    return state;
  }

  // The index of 2000 keys another station builds, as its file stands
  // when that build has ended, and as it stands while the build runs.
  std::string AnotherStationsIndex() {
    keys = NumberedKeys("N", 2000);
    IndexFile other;
    EXPECT_TRUE(BuildIndex(other, DosPath("NEXT.IX1"), 7));
    CloseIndex(other);
    return FileBytes("NEXT.IX1");
  }
  static std::string Unfinished(std::string bytes) {
    bytes.replace(14, 4, std::string("\x01\0\0\0", 4));
    EXPECT_EQ(Int32At(bytes, 14), kUnfinishedCounter);
    return bytes;
  }
  // Opens name on a handle of its own and takes the lock a building
  // station holds.
  static bool LockedHere(const std::string& name, host::FileHandle* handle) {
    host::FileSystem& fs = host::TheFileSystem();
    bool got = false;
    return fs.Open(DosPath(name), host::OpenMode::kReadWrite, handle) == host::kDosOk &&
           fs.LockExclusive(*handle, &got) == host::kDosOk && got;
  }

  // Looks at index as a station does while another builds it, looks times:
  // each look finds nothing to walk.
  static void ExpectNothingToWalk(IndexFile& index, int looks) {
    IndexCursor cursor(index);
    for (int look = 0; look < looks; ++look) {
      RefreshIndex(cursor, true);
      EXPECT_FALSE(cursor.ok());
      cursor.SeekToFirst();
      EXPECT_FALSE(cursor.ok()) << "an entry of the half-built file: " << cursor.key();
    }
  }

  // Builds path in a child process that ends (as if killed) while the key
  // of dieAt is asked for.
  static void BuildAndDie(const std::string& path, int dieAt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dieAtRecord = dieAt;
      IndexFile index;
      BuildIndex(index, path, 7);
      _exit(1);  // the build got to its end: not what the test wanted
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the build did not end early";
  }
};

// Viewing an index (opening, searching, walking both ways, closing), alone
// or in multi-user mode, leaves its file as it was, the modification time
// included; and a file that cannot be written is not even tried.
TEST_F(IndexLifecycleTest, ViewingAnIndexLeavesItsFileAsItWas) {
  keys = NumberedKeys("V", 3000);
  for (const bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi-user" : "single user");
    IndexFile index;
    ASSERT_TRUE(BuildIndex(index, DosPath("VIEW.IX1"), 7));
    CloseIndex(index);
    const FileState before = StateOf("VIEW.IX1");
    usleep(20000);  // a write now would give another modification time

    FaultFileSystem faults;
    ScopedFileSystem use(faults);
    faults.Fail(FsOp::kWrite, "VIEW.IX1", 150, kAlways);
    multiUser = multi;
    for (int session = 0; session < 2; ++session) {
      ASSERT_TRUE(OpenIndex(index, DosPath("VIEW.IX1"), 7));
      IndexCursor cursor(index);
      RefreshIndex(cursor, true);
      cursor.SearchKey("V1015");
      EXPECT_TRUE(cursor.ok());
      EXPECT_EQ(WalkForward(index).size(), keys.size());
      EXPECT_EQ(WalkBackward(index).size(), keys.size());
      CloseIndex(index);
      EXPECT_TRUE(index.ok);
    }
    multiUser = false;
    EXPECT_EQ(faults.Calls(FsOp::kWrite, "VIEW.IX1"), 0);
    EXPECT_FALSE(console().Showed("Schrijven naar")) << "no write, so no write message";
    const FileState after = StateOf("VIEW.IX1");
    EXPECT_EQ(FirstDifference(before.bytes, after.bytes), "");
    EXPECT_EQ(before.modified.tv_sec, after.modified.tv_sec);
    EXPECT_EQ(before.modified.tv_nsec, after.modified.tv_nsec);
  }
}

// A build that ends halfway leaves the header MakeIndex wrote. Opening such
// a file fails without a message (the caller builds it again), it is not
// written to, and the build that follows gives the whole index. Killed
// early (no page written yet) and late (pages pushed out of the cache).
TEST_F(IndexLifecycleTest, AnUnfinishedBuildIsNeverOpenedAsAnIndex) {
  keys = NumberedKeys("H", 5000);
  for (const int dieAt : {2, 4990}) {
    SCOPED_TRACE("killed at record " + std::to_string(dieAt));
    BuildAndDie(DosPath("HALF.IX1"), dieAt);
    ASSERT_TRUE(drive_.HostFileExists("HALF.IX1"));
    const std::string left = FileBytes("HALF.IX1");
    EXPECT_EQ(Int32At(left, 14), kUnfinishedCounter);

    IndexFile index;
    const size_t shots = console().shots.size();
    EXPECT_FALSE(OpenIndex(index, DosPath("HALF.IX1"), 7));
    EXPECT_FALSE(index.open);
    EXPECT_EQ(console().shots.size(), shots) << "no message: the index is simply built again";
    EXPECT_EQ(FileBytes("HALF.IX1"), left) << "opening it wrote to it";

    ASSERT_TRUE(BuildIndex(index, DosPath("HALF.IX1"), 7));
    EXPECT_EQ(WalkForward(index).size(), keys.size());
    CloseIndex(index);
    EXPECT_EQ(Int32At(FileBytes("HALF.IX1"), 14), 1 + 1000 * 5000 + 1);
  }
}

// An empty table gives a finished index too: its header is written at the
// end, so it is not taken for an unfinished one.
TEST_F(IndexLifecycleTest, AFinishedEmptyIndexOpens) {
  keys.clear();
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, DosPath("NONE.IX1"), 7));
  CloseIndex(index);
  EXPECT_NE(Int32At(FileBytes("NONE.IX1"), 14), kUnfinishedCounter);
  EXPECT_TRUE(OpenIndex(index, DosPath("NONE.IX1"), 7));
  CloseIndex(index);
}

// A station that has the index open while another rebuilds it sees no
// entries while that build runs (no blank card taken for the index, no
// message, nothing built twice); when the building station dies, the next
// look at the index builds it again here.
TEST_F(IndexLifecycleTest, AnIndexLeftUnfinishedByAnotherStationIsBuiltAgain) {
  keys = NumberedKeys("M", 2000);
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, DosPath("MULTI.IX1"), 7));
  multiUser = true;
  IndexCursor cursor(index);
  cursor.SeekToFirst();
  ASSERT_TRUE(cursor.ok());

  // The other station stops at record 2500 until told to die there.
  int reached[2], die[2];
  ASSERT_EQ(pipe(reached), 0);
  ASSERT_EQ(pipe(die), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    keys = NumberedKeys("N", 3000);
    InstallKeySource([](int32_t& record, std::string& key) {
      if (record == 2500) {
        char byte = 1;
        if (write(stopAt[1], &byte, 1) != 1 || read(stopAt[2], &byte, 1) != 1) _exit(2);
        _exit(0);
      }
      TestKeys(record, key);
    });
    multiUser = false;
    stopAt[1] = reached[1];
    stopAt[2] = die[0];
    IndexFile rebuilt;
    BuildIndex(rebuilt, DosPath("MULTI.IX1"), 7);
    _exit(1);
  }
  char byte = 0;
  ASSERT_EQ(read(reached[0], &byte, 1), 1);
  ExpectNothingToWalk(index, 3);
  EXPECT_TRUE(indexChanged);
  EXPECT_EQ(console().tones.size(), 1u) << "the unfinished file is news once";
  EXPECT_EQ(Int32At(FileBytes("MULTI.IX1"), 14), kUnfinishedCounter)
      << "built here while the other station was still at it";

  ASSERT_EQ(write(die[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  indexChanged = false;
  cursor.Remember("M100500", 0);
  RefreshIndex(cursor, false);
  EXPECT_TRUE(cursor.ok());
  EXPECT_TRUE(indexChanged);
  EXPECT_EQ(cursor.key(), "M100500") << "the key looked at is kept";
  EXPECT_EQ(WalkForward(index).size(), keys.size()) << "built again from this station's keys";
  EXPECT_FALSE(console().Showed("beschadigd"));
  multiUser = false;
  CloseIndex(index);
  EXPECT_EQ(Int32At(FileBytes("MULTI.IX1"), 14), 1 + 1000 * 2000 + 1);
}

// Between this station's look at an unfinished header and its asking for
// the lock, another station's build may end and let go of its lock, or a
// station may empty the file to build it anew and not yet hold it. Neither
// is a build whose station is gone: nothing is built here, an ended build
// is walked as that station built it, and the lock had for the moment is
// let go, so that the next build of another station is not taken for a
// dead one.
TEST_F(IndexLifecycleTest, WhatHappensBetweenTheLookAndTheLockIsNotBuiltOver) {
  const std::string finished = AnotherStationsIndex();
  const std::string unfinished = Unfinished(finished);
  keys = NumberedKeys("M", 1500);  // this station's own keys
  host::FileSystem& fs = host::TheFileSystem();
  const struct {
    const char* moment;
    bool seenUnfinished;  // at a look before, too
    std::string after;    // the file when the lock is had
  } cases[] = {
      {"the build ended, seen first at that look", false, finished},
      {"the build ended, seen unfinished before", true, finished},
      {"emptied for a new build", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment);
    IndexFile index;
    ASSERT_TRUE(BuildIndex(index, DosPath("MULTI.IX1"), 7));
    multiUser = true;
    drive_.WriteHostFile("MULTI.IX1", unfinished);
    host::FileHandle builder = 0;
    ASSERT_TRUE(LockedHere("MULTI.IX1", &builder)) << "the other station's build";
    IndexCursor cursor(index);
    if (c.seenUnfinished) {
      RefreshIndex(cursor, false);
      EXPECT_FALSE(cursor.ok());
    }
    {
      BeforeLock between(fs);
      ScopedFileSystem use(between);
      between.moment = [&] {
        drive_.WriteHostFile("MULTI.IX1", c.after);
        fs.Close(builder);
      };
      RefreshIndex(cursor, false);
      EXPECT_TRUE(between.moment == nullptr) << "no lock was asked for";
    }
    EXPECT_EQ(FirstDifference(FileBytes("MULTI.IX1"), c.after), "") << "built here";
    if (c.after.empty()) {
      EXPECT_FALSE(cursor.ok());
    } else {
      EXPECT_TRUE(cursor.ok());
      const Entries walked = WalkForward(index);
      ASSERT_EQ(walked.size(), 2000u);
      EXPECT_EQ(walked.front().first[0], 'N') << "built again from this station's keys";
    }
    EXPECT_FALSE(console().Showed("Lezen")) << "a read of the empty file";
    host::FileHandle next = 0;
    EXPECT_TRUE(LockedHere("MULTI.IX1", &next)) << "the lock had for the moment is still held";
    fs.Close(next);
    multiUser = false;
    CloseIndex(index);
  }
}

// A station that builds again an index whose station is gone holds the
// file from the lock it gets until the index is finished: a third station
// that read the same unfinished header never gets the lock in between,
// whether the dead build is found at a look at the open index or at the
// open. The file is emptied under the lock already held.
TEST_F(IndexLifecycleTest, ATakenOverBuildHoldsItsFileUntilItIsFinished) {
  const std::string unfinished = Unfinished(AnotherStationsIndex());
  keys = NumberedKeys("M", 1500);
  const std::string path = DosPath("MULTI.IX1");
  for (const bool atTheOpen : {false, true}) {
    SCOPED_TRACE(atTheOpen ? "found at the open" : "found at a look");
    IndexFile index;
    ASSERT_TRUE(BuildIndex(index, path, 7));
    if (atTheOpen) CloseIndex(index);
    multiUser = true;
    drive_.WriteHostFile("MULTI.IX1", unfinished);  // its station is gone
    ThirdStation third(host::TheFileSystem(), path, [&] {
      const std::string bytes = FileBytes("MULTI.IX1");
      return bytes.size() >= 18 && Int32At(bytes, 14) != kUnfinishedCounter;
    });
    {
      ScopedFileSystem use(third);
      if (atTheOpen) {
        EXPECT_FALSE(OpenIndex(index, path, 7));
        ASSERT_TRUE(BuildIndex(index, path, 7));
      } else {
        IndexCursor cursor(index);
        RefreshIndex(cursor, false);
        EXPECT_TRUE(cursor.ok());
      }
    }
    EXPECT_EQ(third.slippedIn, "") << "the third station got the lock at " << third.slippedIn;
    EXPECT_EQ(WalkForward(index).size(), keys.size()) << "built here from this station's keys";
    multiUser = false;
    CloseIndex(index);
  }
}

// A station that opens an index another station is building does not build
// it over that station's work: it waits with nothing to walk and takes the
// index once the build has ended. A build whose station is gone (no lock
// held) is to be built again, as when working alone; its file stays held
// for that build.
TEST_F(IndexLifecycleTest, AnIndexBeingBuiltElsewhereIsWaitedForAtTheOpen) {
  const std::string finished = AnotherStationsIndex();
  const std::string unfinished = Unfinished(finished);
  keys = NumberedKeys("M", 1500);
  host::FileSystem& fs = host::TheFileSystem();
  multiUser = true;
  drive_.WriteHostFile("MULTI.IX1", unfinished);
  IndexFile index;
  EXPECT_FALSE(OpenIndex(index, DosPath("MULTI.IX1"), 7)) << "its station is gone";
  EXPECT_TRUE(index.open) << "held for the build";
  CloseIndex(index);

  // The build is found with its header written, or just begun: the file
  // emptied and held, its header not yet written.
  for (const std::string& found : {unfinished, std::string()}) {
    SCOPED_TRACE(found.empty() ? "emptied" : "unfinished");
    drive_.WriteHostFile("MULTI.IX1", found);
    host::FileHandle builder = 0;
    ASSERT_TRUE(LockedHere("MULTI.IX1", &builder)) << "the other station's build";
    const size_t shots = console().shots.size();
    ASSERT_TRUE(OpenIndex(index, DosPath("MULTI.IX1"), 7));
    EXPECT_FALSE(index.ok);
    ExpectNothingToWalk(index, 2);
    drive_.WriteHostFile("MULTI.IX1", unfinished);  // the build goes on
    ExpectNothingToWalk(index, 1);
    EXPECT_EQ(console().shots.size(), shots) << "no message while the other station builds";
    EXPECT_EQ(FirstDifference(FileBytes("MULTI.IX1"), unfinished), "") << "written here";

    drive_.WriteHostFile("MULTI.IX1", finished);
    fs.Close(builder);
    IndexCursor cursor(index);
    RefreshIndex(cursor, false);
    EXPECT_TRUE(cursor.ok());
    const Entries walked = WalkForward(index);
    ASSERT_EQ(walked.size(), 2000u);
    EXPECT_EQ(walked.front().first[0], 'N') << "the other station's keys";
    CloseIndex(index);
    EXPECT_EQ(FirstDifference(FileBytes("MULTI.IX1"), finished), "");
  }
}

}  // namespace
