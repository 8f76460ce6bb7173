// An index older than its table (another program changed the table since)
// is to be built again at the start, as a missing one is; not one that
// cannot be written, one another station is building, nor, in multi-user
// mode, one another station holds.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "dos/data_file.h"
#include "index/index_build.h"
#include "index_fixture.h"
#include "support/read_only_mount.h"
#include "table/table.h"

namespace {

class IndexStalenessTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    InstallKeys({"VISSER", "BAKKER", "MULDER"});
  }
  void TearDown() override {
    multiUser = false;
    CloseFile(table);
    InstallKeySource(nullptr);
    IndexTest::TearDown();
  }

  // Makes dir's table T.DBF and its index T.IX1, the one written secondsApart
  // after the other (negative: the table last).
  void MakeTableAndIndex(const std::string& dir, int secondsApart) {
    drive_.WriteHostFile(dir + "T.DBF", "table bytes");
    IndexFile made;
    ASSERT_TRUE(BuildIndex(made, DosPath(dir + "T.IX1"), 6));
    CloseIndex(made);
    SetModified(dir + "T.DBF", 1000000);
    SetModified(dir + "T.IX1", 1000000 + secondsApart);
  }
  void SetModified(const std::string& name, time_t seconds) const {
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, drive_.HostPath(name).c_str(), times, 0), 0);
  }
  void Open(const std::string& dir) {
    ASSERT_TRUE(OpenFile(table, DosPath(dir + "T.DBF"), 1));
    ASSERT_TRUE(OpenIndex(index, DosPath(dir + "T.IX1"), 6));
  }
  // Whether another station can take the index file for itself now.
  bool OthersCanLock(const std::string& dir) const {
    host::FileSystem& fs = host::TheFileSystem();
    host::FileHandle handle = 0;
    bool got = false;
    if (fs.Open(DosPath(dir + "T.IX1"), host::OpenMode::kReadWrite, &handle) != host::kDosOk)
      return false;
    fs.LockExclusive(handle, &got);
    fs.Close(handle);
    return got;
  }

  DataFile table;
  IndexFile index;
};

TEST_F(IndexStalenessTest, OnlyAnIndexOlderThanItsTableIsBuiltAgain) {
  struct Case {
    const char* label;
    int indexAfterTable;  // seconds
    bool multi;
    bool otherHolds;  // another station holds the file: it is building it
    bool older;
  } cases[] = {
      {"the table changed after the index", -5, false, false, true},
      {"the index written after the table", 5, false, false, false},
      {"written in the same moment", 0, false, false, false},
      {"multi-user, no other station holds it", -5, true, false, true},
      {"multi-user, another station is building it", -5, true, true, false},
      {"alone, another process holds it", -5, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MakeTableAndIndex("", c.indexAfterTable);
    host::FileHandle other = 0;
    if (c.otherHolds) {
      bool got = false;
      ASSERT_EQ(host::TheFileSystem().Open(DosPath("T.IX1"), host::OpenMode::kReadWrite, &other),
                host::kDosOk);
      ASSERT_EQ(host::TheFileSystem().LockExclusive(other, &got), host::kDosOk);
      ASSERT_TRUE(got);
    }
    multiUser = c.multi;
    Open("");
    EXPECT_EQ(IndexOlderThanTable(index, table), c.older);
    if (c.multi && c.older) {
      EXPECT_FALSE(OthersCanLock("")) << "held for the build that follows";
      ASSERT_TRUE(BuildIndex(index, DosPath("T.IX1"), 6));
      EXPECT_EQ(WalkForward(index).front().first, "BAKKER");
    }
    if (c.otherHolds) host::TheFileSystem().Close(other);
    multiUser = false;
    CloseIndex(index);
    CloseFile(table);
  }
}

// A station that finds another station's build going on waits for it,
// however old the file: it is not built over.
TEST_F(IndexStalenessTest, AnIndexBeingBuiltElsewhereIsNotBuiltOver) {
  MakeTableAndIndex("", -5);
  std::string bytes = drive_.ReadHostFile("T.IX1");
  bytes.replace(14, 4, std::string("\x01\0\0\0", 4));  // the counter of an unfinished build
  drive_.WriteHostFile("T.IX1", bytes);
  SetModified("T.IX1", 1000000 - 5);
  host::FileHandle builder = 0;
  bool got = false;
  ASSERT_EQ(host::TheFileSystem().Open(DosPath("T.IX1"), host::OpenMode::kReadWrite, &builder),
            host::kDosOk);
  ASSERT_EQ(host::TheFileSystem().LockExclusive(builder, &got), host::kDosOk);
  multiUser = true;
  Open("");
  EXPECT_FALSE(IndexOlderThanTable(index, table));
  host::TheFileSystem().Close(builder);
  CloseIndex(index);
}

// An index on a medium that cannot be written is used as it is.
TEST_F(IndexStalenessTest, AnIndexThatCannotBeWrittenIsUsedAsItIs) {
  ReadOnlyMount mount(drive_.HostPath("ro"));
  if (!mount.Unavailable().empty()) GTEST_SKIP() << mount.Unavailable();
  MakeTableAndIndex("ro/", -5);
  ASSERT_TRUE(mount.MakeReadOnly());
  Open("ro/");
  EXPECT_FALSE(IndexOlderThanTable(index, table));
  CloseIndex(index);
  CloseFile(table);
  ASSERT_TRUE(mount.MakeWritable());
}

}  // namespace
