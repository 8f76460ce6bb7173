// FileExists, DeleteFile and PrinterReady.

#include "dos/file_ops.h"

#include <cstdlib>

#include "dos_fixture.h"
#include "screen/key_codes.h"
#include "support/fault_fs.h"

namespace {

class FileOpsTest : public DosTest {};

TEST_F(FileOpsTest, FileExists) {
  drive_.WriteHostFile("data/kaart/klant.dbf", "");
  drive_.MakeHostDirectory("data/kaart/sub");
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {
      {"KLANT.DBF", true},
      {"C:\\DATA\\KAART\\Klant.Dbf", true},
      {"*.DBF", true},
      {"NOPE.DBF", false},
      {"", false},
      {"SUB", false},
      {"C:\\NODIR\\X", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
  EXPECT_TRUE(console().waits.empty());
  EXPECT_TRUE(showErrors);
}

TEST_F(FileOpsTest, FileExistsShowsOnlyTheRetryQuestion) {
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  faults.Fail(FsOp::kFindFirst, "*", 152);
  console().PushKey('A');
  EXPECT_FALSE(FileExists("A:\\KLANT.DBF"));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"A:\\KLANT.DBF: Schijf niet gereed. " + RetryQuestion()}));
  EXPECT_TRUE(showErrors);
}

TEST_F(FileOpsTest, DeleteFile) {
  drive_.WriteHostFile("data/kaart/oud.ndx", "x");
  EXPECT_TRUE(DeleteFile("OUD.NDX"));
  EXPECT_FALSE(drive_.HostFileExists("data/kaart/oud.ndx"));
  console().PushKey(kKeyEnter);
  EXPECT_FALSE(DeleteFile("OUD.NDX"));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Verwijder OUD.NDX: Bestand niet gevonden. " + Prompt()}));
}

TEST_F(FileOpsTest, PrinterReady) {
  ::setenv("NOLK_LPT2", drive_.HostPath("lpt2.out").c_str(), 1);
  EXPECT_TRUE(PrinterReady(2));
  EXPECT_EQ(lastError, 0);
  EXPECT_FALSE(lastFailed);
  ::setenv("NOLK_LPT2", drive_.HostPath("no/dir/lpt2.out").c_str(), 1);
  EXPECT_FALSE(PrinterReady(2));
  EXPECT_EQ(lastError, 199);
  EXPECT_TRUE(lastFailed);
  ::unsetenv("NOLK_LPT2");
  EXPECT_TRUE(console().waits.empty());
}

}  // namespace
