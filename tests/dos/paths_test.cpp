// Paths: expansion against the current directory, splitting, extensions,
// shortening, and the directory test.

#include "dos/paths.h"

#include "dos_fixture.h"
#include "host/drives.h"
#include "screen/key_codes.h"
#include "support/fault_fs.h"

namespace {

class PathsTest : public DosTest {
 protected:
  std::string Current() {
    std::string dir;
    host::TheFileSystem().CurrentDirectory(0, &dir);
    return dir;
  }
};

TEST_F(PathsTest, ExpandPathAgainstTheCurrentDirectory) {
  // C:\DATA\KAART is current.
  struct Case {
    const char* spec;
    const char* path;
  } cases[] = {
      {"..\\x.dbf", "C:\\DATA\\X.DBF"},
      {"c:/data/", "C:\\DATA\\*.*"},
      {"\\", "C:\\*.*"},
      {"", "C:\\DATA\\KAART\\*.*"},
      {"c:", "C:\\DATA\\KAART\\*.*"},
      {".", "C:\\DATA\\KAART\\*.*"},
      {"..", "C:\\DATA\\*.*"},
      {"sub\\..", "C:\\DATA\\KAART\\*.*"},
      {"..\\..\\..\\..\\x", "C:\\X"},
      {"\\..\\x", "C:\\X"},
      {" klant . dbf ", "C:\\DATA\\KAART\\KLANT.DBF"},
      {".\\a\\.\\b.cfg", "C:\\DATA\\KAART\\A\\B.CFG"},
      {"a.\\b", "C:\\DATA\\KAART\\A.\\B"},
      {"c:\\data\\kaart\\..\\..\\", "C:\\*.*"},
      {"sys:data\\x", "SYS:\\DATA\\X"},
      {"sys:\\..\\x", "SYS:\\X"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPath(c.spec), c.path) << c.spec;
  EXPECT_TRUE(console().waits.empty());
}

TEST_F(PathsTest, ExpandPathOfAnotherDrive) {
  drive_.MakeHostDirectory("a/sub");
  host::DosFileSystem fs("A=" + drive_.HostPath("a") + ",C=" + drive_.Root(),
                         drive_.HostPath("data/kaart"));
  ScopedFileSystem use(fs);
  ASSERT_EQ(fs.ChangeDirectory("A:\\SUB"), 0);
  ASSERT_EQ(fs.SetCurrentDrive('C'), 0);
  EXPECT_EQ(ExpandPath("a:"), "A:\\SUB\\*.*");
  EXPECT_EQ(ExpandPath("a:x.cfg"), "A:\\SUB\\X.CFG");
  EXPECT_EQ(ExpandPath("a:\\"), "A:\\*.*");
  // A drive that is not there: its message, and its root.
  console().PushKey(kKeyEnter);
  EXPECT_EQ(ExpandPath("q:x"), "Q:\\X");
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Dir. schijf Q: Ongeldige schijfeenheid. " + Prompt()}));
}

TEST_F(PathsTest, ExpandPathRetriesReadingTheCurrentDirectory) {
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  faults.Fail(FsOp::kCurrentDirectory, "*", 152);
  console().PushKey(kKeyEnter);
  EXPECT_EQ(ExpandPath("x"), "C:\\DATA\\KAART\\X");
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Huidige dir.: Schijf niet gereed. " + RetryQuestion()}));
}

TEST(PathParts, ExtractDirectoryAndFileName) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"C:\\DATA\\KLANT.DBF", "C:\\DATA\\", "KLANT.DBF"},
      {"KLANT.DBF", "", "KLANT.DBF"},
      {"C:KLANT.DBF", "C:", "KLANT.DBF"},
      {" c:/data/ klant.dbf ", "c:/data/", "klant.dbf"},
      {"C:\\DATA\\", "C:\\DATA\\", ""},
      {"C:\\ABCDEFGH.IJK", "C:\\", "ABCDEFGH.IJK"},
      // Only the last 12 characters can be the name.
      {"C:\\LANGENAMEN.DBF", "C:\\LA", "NGENAMEN.DBF"},
      {"ABCDEFGHIJKLMN", "AB", "CDEFGHIJKLMN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
  }
}

TEST(PathParts, ForceExtension) {
  struct Case {
    const char* name;
    const char* extension;
    const char* result;
  } cases[] = {
      {"KLANT", ".DBF", "KLANT.DBF"},
      {"KLANT.DEF", ".DBF", "KLANT.DBF"},
      {"KLANT.DBF", "DEF", "KLANT.DBF"},
      {"KLANT", "DEFAULT", "KLANT.DEF"},
      {" C:\\DATA.X\\KLANT ", ".DBF", "C:\\DATA.X\\KLANT.DBF"},
      {"C:\\DATA\\.X", "CFG", "C:\\DATA\\.X.CFG"},
      {".CFG", "DEF", ".CFG.DEF"},
      {"KLANT.A", ".NDX", "KLANT.NDX"},
      {"K LANT", "CFG", "KLANT.CFG"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ForceExtension(c.name, c.extension), c.result) << c.name << " " << c.extension;
}

TEST(PathParts, ShortenPath) {
  struct Case {
    const char* path;
    int limit;
    const char* result;
  } cases[] = {
      {"C:\\AAAA\\BBBB\\CCCC\\FILE.DBF", 20, "C:\\...\\CCCC\\FILE.DBF"},
      {"C:\\AAAA\\BBBB\\CCCC\\FILE.DBF", 26, "C:\\AAAA\\BBBB\\CCCC\\FILE.DBF"},
      {"C:\\AAAA\\BBBB\\CCCC\\FILE.DBF", 25, "C:\\...\\BBBB\\CCCC\\FILE.DBF"},
      {"C:\\AAAA\\BBBB\\CCCC\\FILE.DBF", 18, "C:\\...\\FILE.DBF"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenPath(c.path, c.limit), c.result) << c.limit;
}

TEST_F(PathsTest, DirectoryExistsLeavesTheCurrentDirectory) {
  drive_.MakeHostDirectory("data/Archief");
  drive_.WriteHostFile("data/kaart/klant.dbf", "");
  struct Case {
    const char* path;
    bool exists;
  } cases[] = {
      {"C:\\DATA\\ARCHIEF", true},
      {"..\\archief", true},
      {"C:\\", true},
      {"C:\\DATA\\KAART\\", true},
      {"C:\\DATA\\NOPE", false},
      {"KLANT.DBF", false},
      {"Q:\\", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryExists(c.path), c.exists) << c.path;
    EXPECT_EQ(Current(), "C:\\DATA\\KAART") << c.path;
  }
  EXPECT_TRUE(console().waits.empty());
}

TEST_F(PathsTest, DirectoryExistsOnAnotherDriveLeavesThatDriveAsWell) {
  drive_.MakeHostDirectory("d/sub");
  host::DosFileSystem fs("C=" + drive_.Root() + ",D=" + drive_.HostPath("d"),
                         drive_.HostPath("data/kaart"));
  ScopedFileSystem use(fs);
  EXPECT_TRUE(DirectoryExists("D:\\SUB"));
  std::string dir;
  fs.CurrentDirectory('D', &dir);
  EXPECT_EQ(dir, "D:\\");
  EXPECT_EQ(fs.CurrentDrive(), 'C');
}

}  // namespace
