// The cache directory of a table named directly: the user's alone, no link
// in it followed but the table's and memo's own, nothing removed but the
// files Nolk names there. (The same attacks by a second user, through the
// nolk binary: tests/e2e/cache_attack.sh.)

#include "host/table_config_dir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

const std::string kConfig = "made configuration\r\n";

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every entry below dir: a link as "-> target", a file as its bytes, a
// directory as "/".
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  if (!fs::exists(fs::symlink_status(dir))) return entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::string name = fs::relative(entry.path(), dir).string();
    if (entry.is_symlink())
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      entries[name] = "/";
    else
      entries[name] = Bytes(entry.path());
  }
  return entries;
}

class TableConfigDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr) savedCache_ = xdg;
    hadCache_ = xdg != nullptr;
    ::chmod(drive.Root().c_str(), 0755);
    drive.WriteHostFile("tabellen/SMALL.DBF", "table bytes");
    drive.WriteHostFile("victim/ARCHIEF.001", "archief");
    drive.WriteHostFile("victim/FOTO.123", "foto");
    drive.WriteHostFile("victim/BOEK.IX5", "boek");
    drive.WriteHostFile("victim/SMALL.IX1", "index of the victim");
    drive.WriteHostFile("victim/geheim", "secret");
    ::chmod(Host("victim/geheim").c_str(), 0600);
    victimBefore = Contents(Host("victim"));
    UseCache(Host("cache"));
  }
  void TearDown() override {
    if (hadCache_)
      ::setenv("XDG_CACHE_HOME", savedCache_.c_str(), 1);
    else
      ::unsetenv("XDG_CACHE_HOME");
  }

  std::string Host(const std::string& relative) const { return drive.HostPath(relative); }
  void UseCache(const std::string& path) const { ::setenv("XDG_CACHE_HOME", path.c_str(), 1); }
  std::string Table() const { return Host("tabellen/SMALL.DBF"); }

  bool Prepare(std::string& directory, std::string& error,
               const std::string& config = kConfig) const {
    return host::PrepareTableConfigDir(Table(), "SMALL", {{"SMALL.DEF", config}}, directory, error);
  }
  // The table directory's name, as a first start in a scratch cache makes it.
  std::string TableDirectoryName() const {
    std::string directory, error;
    UseCache(Host("probe"));
    EXPECT_TRUE(Prepare(directory, error)) << error;
    UseCache(Host("cache"));
    fs::remove_all(Host("probe"));
    return fs::path(directory).filename().string();
  }

  TempDrive drive;
  std::map<std::string, std::string> victimBefore;

 private:
  std::string savedCache_;
  bool hadCache_ = false;
};

TEST_F(TableConfigDirTest, DirectoriesAreTheUsersAloneWithFreshLinksToTheTable) {
  drive.WriteHostFile("tabellen/small.dbt", "memo bytes");
  drive.WriteHostFile("tabellen/Small.fpt", "FoxPro memo bytes");
  std::string directory, error;
  ASSERT_TRUE(Prepare(directory, error)) << error;
  EXPECT_EQ(fs::path(directory).parent_path(), fs::path(Host("cache/nolk")));
  for (const std::string& dir : {Host("cache/nolk"), directory}) {
    struct stat info;
    ASSERT_EQ(::lstat(dir.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << dir;
    EXPECT_EQ(info.st_mode & 077, 0u) << dir;
  }
  EXPECT_EQ(fs::read_symlink(directory + "/SMALL.DBF"), fs::path(Table()));
  EXPECT_EQ(fs::read_symlink(directory + "/SMALL.DBT"), fs::path(Host("tabellen/small.dbt")));
  EXPECT_EQ(fs::read_symlink(directory + "/SMALL.FPT"), fs::path(Host("tabellen/Small.fpt")));
  EXPECT_EQ(Bytes(directory + "/SMALL.DEF"), kConfig);

  // A link left under the table's name, leading elsewhere, is made anew;
  // the memo link goes with the memo file.
  fs::remove(directory + "/SMALL.DBF");
  fs::create_symlink(Host("victim/geheim"), directory + "/SMALL.DBF");
  fs::remove(Host("tabellen/small.dbt"));
  fs::remove(Host("tabellen/Small.fpt"));
  ASSERT_TRUE(Prepare(directory, error)) << error;
  EXPECT_EQ(fs::read_symlink(directory + "/SMALL.DBF"), fs::path(Table()));
  for (const char* memo : {"SMALL.DBT", "SMALL.FPT"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(directory + "/" + memo))) << memo;
  EXPECT_EQ(Contents(Host("victim")), victimBefore);
}

// A cache directory that is not the user's alone is refused with a message
// naming it, and nothing is written, there or where a link leads.
TEST_F(TableConfigDirTest, DirectoryNotTheUsersAloneIsRefused) {
  std::string tableDirectory = TableDirectoryName();
  std::string nolk = Host("cache/nolk"), table = nolk + "/" + tableDirectory;
  struct Case {
    const char* label;
    std::function<void()> setUp;
    std::string named;  // the directory the message names
    const char* why;
  } cases[] = {
      {"nolk/ a link to the victim's directory", [&] { fs::create_symlink(Host("victim"), nolk); },
       nolk, "is een verwijzing"},
      {"the table directory a link to the victim's directory",
       [&] {
         fs::create_directory(nolk);
         ::chmod(nolk.c_str(), 0700);
         fs::create_symlink(Host("victim"), table);
       },
       table, "is een verwijzing"},
      {"nolk/ a file", [&] { drive.WriteHostFile("cache/nolk", ""); }, nolk, "is geen map"},
      {"nolk/ writable by all",
       [&] {
         fs::create_directory(nolk);
         ::chmod(nolk.c_str(), 0777);
       },
       nolk, "is ook voor anderen beschrijfbaar"},
      {"the table directory writable by its group",
       [&] {
         fs::create_directories(table);
         ::chmod(nolk.c_str(), 0700);
         ::chmod(table.c_str(), 0770);
       },
       table, "is ook voor anderen beschrijfbaar"},
      {"the cache writable by all, without the sticky bit",
       [&] { ::chmod(Host("cache").c_str(), 0777); }, Host("cache"),
       "is ook voor anderen beschrijfbaar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(Host("cache"));
    fs::create_directory(Host("cache"));
    ::chmod(Host("cache").c_str(), 0700);
    c.setUp();
    std::map<std::string, std::string> cacheBefore = Contents(Host("cache"));
    std::string directory, error;
    EXPECT_FALSE(Prepare(directory, error));
    EXPECT_EQ(error, "De map " + c.named + " " + c.why + " en wordt niet gebruikt.");
    EXPECT_EQ(Contents(Host("cache")), cacheBefore);
    EXPECT_EQ(Contents(Host("victim")), victimBefore);
  }
}

TEST_F(TableConfigDirTest, SharedCacheWithTheStickyBitServes) {
  fs::create_directory(Host("cache"));
  ::chmod(Host("cache").c_str(), 01777);
  std::string directory, error;
  EXPECT_TRUE(Prepare(directory, error)) << error;
}

TEST_F(TableConfigDirTest, DirectoryOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a directory to another user needs root";
  fs::create_directories(Host("cache/nolk"));
  ::chmod(Host("cache/nolk").c_str(), 0700);
  ASSERT_EQ(::chown(Host("cache/nolk").c_str(), 65534, 65534), 0);
  std::string directory, error;
  EXPECT_FALSE(Prepare(directory, error));
  EXPECT_EQ(error, "De map " + Host("cache/nolk") +
                       " is van een andere gebruiker en wordt niet gebruikt.");
  EXPECT_EQ(Contents(Host("cache/nolk")).size(), 0u);
}

// Links left under the names Nolk writes (and the names an earlier Nolk
// wrote through) never lead a write out: what they point at stays as it was.
TEST_F(TableConfigDirTest, LinksInsideAreRemovedNeverFollowed) {
  std::string directory, error;
  ASSERT_TRUE(Prepare(directory, error)) << error;
  fs::remove(directory + "/SMALL.DEF");
  fs::remove(directory + "/stamp");
  for (const char* name : {"stamp", "stamp.new", "SMALL.DEF", "SMALL.DEF.new"})
    fs::create_symlink(Host("victim/geheim"), directory + "/" + name);
  fs::create_symlink(Host("victim/SMALL.IX1"), directory + "/SMALL.IX1");
  fs::create_symlink(Host("victim/NIEUW.IX2"), directory + "/SMALL.IX2");  // leads nowhere
  ASSERT_TRUE(Prepare(directory, error, "another configuration\r\n")) << error;
  EXPECT_EQ(Contents(Host("victim")), victimBefore);
  EXPECT_EQ(Bytes(directory + "/SMALL.DEF"), "another configuration\r\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(directory + "/stamp")));
  for (const char* gone : {"SMALL.IX1", "SMALL.IX2"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(directory + "/" + gone))) << gone;

  // The same stamp: the index files stay, but a link under an index
  // file's name still goes.
  drive.WriteHostFile(fs::relative(directory + "/SMALL.IX3", drive.Root()).string(), "index");
  fs::create_symlink(Host("victim/SMALL.IX1"), directory + "/SMALL.IX4");
  ASSERT_TRUE(Prepare(directory, error, "another configuration\r\n")) << error;
  EXPECT_EQ(Bytes(directory + "/SMALL.IX3"), "index");
  EXPECT_FALSE(fs::exists(fs::symlink_status(directory + "/SMALL.IX4")));
  EXPECT_EQ(Contents(Host("victim")), victimBefore);
}

// Sets the host file's modification time.
void SetModified(const std::string& path, const timespec& when) {
  timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// However the table changed, its index files are removed, and only them.
TEST_F(TableConfigDirTest, ChangedTableRemovesOnlyItsIndexFiles) {
  struct Case {
    const char* label;
    std::function<void()> change;
  } cases[] = {
      {"rewritten at another size",
       [&] { drive.WriteHostFile("tabellen/SMALL.DBF", "table bytes, changed"); }},
      // Same size, and its time set back: only its ctime tells.
      {"rewritten in place at the same size, its time set back",
       [&] {
         struct stat before;
         ::stat(Table().c_str(), &before);
         std::fstream(Table(), std::ios::in | std::ios::out | std::ios::binary) << "TABLE";
         SetModified(Table(), before.st_mtim);
       }},
      // Another file of the same size and time renamed over it.
      {"replaced by a copy of the same size and time",
       [&] {
         struct stat before;
         ::stat(Table().c_str(), &before);
         drive.WriteHostFile("tabellen/copy", "TABLE BYTES");
         SetModified(Host("tabellen/copy"), before.st_mtim);
         fs::rename(Host("tabellen/copy"), Table());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string directory, error;
    ASSERT_TRUE(Prepare(directory, error)) << error;
    std::string relative = fs::relative(directory, drive.Root()).string();
    for (const char* name : {"SMALL.IX1", "SMALL.I12", "SMALL.100", "small.ix2", "BOEK.IX5",
                             "ARCHIEF.001", "FOTO.123", "SMALL.TXT", "SMALL.IX10"})
      drive.WriteHostFile(relative + "/" + name, name);
    // The change comes on a later tick of the clock the host stamps files by.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    c.change();
    ASSERT_TRUE(Prepare(directory, error)) << error;
    for (const char* gone : {"SMALL.IX1", "SMALL.I12", "SMALL.100", "small.ix2"})
      EXPECT_FALSE(fs::exists(directory + "/" + gone)) << gone;
    for (const char* kept : {"BOEK.IX5", "ARCHIEF.001", "FOTO.123", "SMALL.TXT", "SMALL.IX10"})
      EXPECT_EQ(Bytes(directory + "/" + kept), kept);
    drive.WriteHostFile("tabellen/SMALL.DBF", "table bytes");
  }
}

// The program's own opens in the cache directory follow no link but the
// table's; beside the user's own table a link serves as before.
TEST_F(TableConfigDirTest, ProgramOpensInTheCacheFollowNoLink) {
  drive.WriteHostFile("tabellen/SMALL.FPT", "memo bytes");
  std::string directory, error;
  ASSERT_TRUE(Prepare(directory, error)) << error;
  std::string dos = drive.fs().DosPathGivingDrive(directory) + "\\";
  fs::create_symlink(Host("victim/SMALL.IX1"), directory + "/SMALL.IX1");
  fs::create_symlink(Host("victim/NIEUW.IX2"), directory + "/SMALL.IX2");
  host::FileHandle handle;
  for (const char* name : {"SMALL.IX1", "SMALL.IX2"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(drive.fs().Create(dos + name, &handle), host::kDosAccessDenied);
    EXPECT_EQ(drive.fs().Open(dos + name, host::OpenMode::kReadWrite, &handle),
              host::kDosAccessDenied);
  }
  EXPECT_EQ(Contents(Host("victim")), victimBefore);

  // The table's and memo's own links are followed.
  size_t done = 0;
  for (const char* link : {"SMALL.DBF", "SMALL.FPT"}) {
    ASSERT_EQ(drive.fs().Open(dos + link, host::OpenMode::kRead, &handle), host::kDosOk) << link;
    char bytes[11];
    EXPECT_EQ(drive.fs().Read(handle, bytes, sizeof bytes, &done), host::kDosOk);
    EXPECT_EQ(std::string(bytes, done),
              link == std::string("SMALL.DBF") ? "table bytes" : "memo bytes");
    drive.fs().Close(handle);
  }

  fs::create_symlink(Host("victim/SMALL.IX1"), Host("tabellen/SMALL.IX1"));
  ASSERT_EQ(drive.fs().Create("C:\\TABELLEN\\SMALL.IX1", &handle), host::kDosOk);
  EXPECT_EQ(drive.fs().Write(handle, "new", 3, &done), host::kDosOk);
  drive.fs().Close(handle);
  EXPECT_EQ(drive.ReadHostFile("victim/SMALL.IX1"), "new");
}

}  // namespace
