// The environment block the program sees: COMSPEC, PATH and ZR, DOS-style.

#include "host/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "host/drives.h"
#include "support/fault_fs.h"
#include "support/temp_drive.h"

namespace {

// Sets (or with nullopt removes) a host variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class EnvironmentTest : public ::testing::Test {
 protected:
  host::DosFileSystem fs_{"C=/,D=/srv/kaart", "/"};
  ScopedFileSystem use_{fs_};
};

TEST_F(EnvironmentTest, HostStyleValuesBecomeDosStyle) {
  EXPECT_EQ(host::DosStyleValue("/home/a/kaart/"), "C:\\HOME\\A\\KAART\\");
  EXPECT_EQ(host::DosStyleValue("/srv/kaart/x"), "D:\\X");
  EXPECT_EQ(host::DosStyleValue("C:\\KAART\\;D:\\X"), "C:\\KAART\\;D:\\X");
  EXPECT_EQ(host::DosStyleValue("/a/;/srv/kaart/"), "C:\\A\\;D:\\");
  EXPECT_EQ(host::DosStyleValue(""), "");
}

TEST_F(EnvironmentTest, BlockHoldsComspecPathAndZrInThatOrder) {
  ScopedEnv comspec("COMSPEC", "/bin/bash");
  ScopedEnv path("PATH", "/usr/local/bin:/usr/bin");
  ScopedEnv zr("ZR", "/home/a/kaart/");
  const char kBlock[] =
      "COMSPEC=C:\\BIN\\BASH\0PATH=C:\\USR\\LOCAL\\BIN;C:\\USR\\BIN\0ZR=C:\\HOME\\A\\KAART\\\0";
  EXPECT_EQ(host::EnvironmentBlock(), std::string(kBlock, sizeof kBlock));
  EXPECT_EQ(host::GetEnv("ZR"), "C:\\HOME\\A\\KAART\\");
  EXPECT_EQ(host::GetEnv("PATH"), "C:\\USR\\LOCAL\\BIN;C:\\USR\\BIN");
  EXPECT_EQ(host::GetEnv("HOME"), "");
}

// A directory of ZR that DOS cannot say is on a drive of its own, so that
// the program searches that directory and no other; PATH gets none.
TEST(EnvironmentDriveTest, ZrDirectoryDosCannotSayGetsADriveOfItsOwn) {
  TempDrive drive;
  drive.MakeHostDirectory("mijn kaarten");
  drive.MakeHostDirectory("bin met spatie");
  ScopedEnv zr("ZR", drive.HostPath("mijn kaarten") + "/;" + drive.HostPath("KAART/"));
  ScopedEnv path("PATH", drive.HostPath("bin met spatie"));
  EXPECT_EQ(host::GetEnv("ZR"), "Z:\\;C:\\KAART\\");
  EXPECT_EQ(host::GetEnv("PATH"), drive.HostPath("bin met spatie"));
  EXPECT_EQ(drive.fs().DriveRoot('Z'), drive.HostPath("mijn kaarten"));
  EXPECT_EQ(drive.fs().DriveRoot('Y'), "");
}

TEST_F(EnvironmentTest, CommandInterpreterWithoutComspec) {
  ScopedEnv comspec("COMSPEC", std::nullopt);
  {
    ScopedEnv shell("SHELL", "/usr/bin/zsh");
    EXPECT_EQ(host::GetEnv("COMSPEC"), "C:\\USR\\BIN\\ZSH");
  }
  ScopedEnv shell("SHELL", std::nullopt);
  ScopedEnv zr("ZR", std::nullopt);
  EXPECT_EQ(host::GetEnv("COMSPEC"), "C:\\BIN\\SH");
  EXPECT_EQ(host::GetEnv("ZR"), "");
}

}  // namespace
