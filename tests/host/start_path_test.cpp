// The first parameter looked up as a host path, in a scratch directory.

#include "host/start_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_drive.h"

namespace {

namespace fs = std::filesystem;
using Kind = host::StartPath::Kind;

class StartPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "nolk_start_XXXXXX").string();
    dir_ = fs::canonical(mkdtemp(pattern.data()));
    previous_ = fs::current_path();
    fs::current_path(dir_);
    for (const char* name : {"KLANT.DEF", "KLANT.DBF", "T.DBF", "sub/ANDER.CFG", "sub/klein.def"}) {
      fs::create_directories((dir_ / name).parent_path());
      std::ofstream(dir_ / name) << "x";
    }
    fs::create_directories(dir_ / "MAP.DEF");  // a directory is no configuration
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  fs::path dir_, previous_;
};

TEST_F(StartPathTest, ParameterIsLookedUpAsAHostFileFirst) {
  struct Case {
    std::string parameter;
    Kind kind;
    std::string name;       // handed to the program
    std::string directory;  // relative to the scratch directory, for found files
  };
  const Case cases[] = {
      {"KLANT", Kind::kConfiguration, "KLANT.DEF", "."},
      {"T", Kind::kTable, "T.DBF", "."},
      {"T.DBF", Kind::kTable, "T.DBF", "."},
      {"sub/ANDER", Kind::kConfiguration, "ANDER.CFG", "sub"},
      {"sub/klein", Kind::kConfiguration, "klein.def", "sub"},
      {"sub/../KLANT.DEF", Kind::kConfiguration, "KLANT.DEF", "."},
      {"-x", Kind::kAsGiven, "-x", ""},
      {"/x", Kind::kAsGiven, "/x", ""},
      {"WEG", Kind::kAsGiven, "WEG", ""},
      {"MAP", Kind::kAsGiven, "MAP", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    host::StartPath start = host::ResolveStartPath(c.parameter);
    EXPECT_EQ(start.kind, c.kind);
    EXPECT_EQ(start.name, c.name);
    if (!c.directory.empty()) {
      EXPECT_EQ(start.directory, fs::canonical(dir_ / c.directory).string());
      EXPECT_EQ(start.hostPath, fs::canonical(dir_ / c.directory / c.name).string());
    }
  }
}

TEST_F(StartPathTest, MissingHostPathIsHandedOverInItsDosForm) {
  struct Case {
    std::string parameter;
    std::string ending;  // of the DOS form
  };
  const Case cases[] = {
      {"/nergens/weg.def", "\\NERGENS\\WEG.DEF"},
      {"sub/weg", "\\SUB\\WEG"},
      {"/weg.dbf", "\\WEG.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    host::StartPath start = host::ResolveStartPath(c.parameter);
    EXPECT_EQ(start.kind, Kind::kMissing);
    ASSERT_GE(start.name.size(), c.ending.size());
    EXPECT_EQ(start.name.substr(start.name.size() - c.ending.size()), c.ending);
  }
}

// A configuration whose own name would lead the program to another file,
// or to none, is refused; names that it finds by themselves are not.
TEST_F(StartPathTest, ConfigurationWhoseNameTheProgramCannotSayIsRefused) {
  for (const char* name :
       {"a b.def", "ab.def", "Klant.cfg", "klant.cfg", "caf\xC3\xA9.def", "Kaartenbestand.def"})
    std::ofstream(dir_ / name) << "x";
  struct Case {
    const char* parameter;
    const char* refusal;  // a part of it; "" = none
  } cases[] = {
      {"a b.def", "heeft een spatie"},
      {"Klant", "verschilt alleen in hoofdletters"},
      {"klant.cfg", "verschilt alleen in hoofdletters"},
      {"ab.def", ""},
      {"caf\xC3\xA9", ""},
      {"Kaartenbestand", ""},
      {"KLANT.DEF", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    host::StartPath start = host::ResolveStartPath(c.parameter);
    EXPECT_EQ(start.kind, Kind::kConfiguration);
    if (*c.refusal == 0) {
      EXPECT_EQ(start.refusal, "");
    } else {
      EXPECT_NE(start.refusal.find(c.refusal), std::string::npos) << start.refusal;
      EXPECT_NE(start.refusal.find(start.hostPath), std::string::npos) << start.refusal;
    }
  }
}

// A directory DOS names cannot say is entered on a drive of its own, and a
// missing file in it is named on that drive, never as the directory whose
// DOS name would be the same with its blank dropped.
TEST(StartPathDriveTest, ADirectoryDosCannotSayIsEnteredOnADriveOfItsOwn) {
  TempDrive drive;
  drive.WriteHostFile("ab/WEG.DEF", "other");
  drive.MakeHostDirectory("a b");
  fs::path previous = fs::current_path();
  ASSERT_TRUE(host::EnterDirectory(drive.HostPath("a b")));
  std::string dir;
  ASSERT_EQ(drive.fs().CurrentDirectory(0, &dir), 0);
  EXPECT_EQ(dir, "Z:\\");
  EXPECT_EQ(fs::current_path(), fs::path(drive.HostPath("a b")));
  fs::current_path(drive.Root());
  host::StartPath missing = host::ResolveStartPath("a b/WEG");
  EXPECT_EQ(missing.kind, Kind::kMissing);
  EXPECT_EQ(missing.name, "Z:\\WEG");
  fs::current_path(previous);
}

}  // namespace
