// Configurations named by a host path on the command line, through the nolk
// binary: read from their own directory, or named in the message when they
// are missing; the program's own switches stay switches.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "nolk_run.h"
#include "support/card_file.h"
#include "support/klant_card_file.h"

namespace {

namespace fs = std::filesystem;

class StartPathTest : public ::testing::Test {
 protected:
  NolkRun RunIn(const std::string& where, const std::string& keys,
                const std::vector<std::string>& parameters) const {
    return dir.RunIn(where, keys, parameters);
  }

  ScratchDirectory dir;
};

// The demo's card file, copied into x/, opened from other directories by a
// host path shows what "nolk DEMO" shows inside x/.
TEST_F(StartPathTest, ConfigurationByAHostPathOpensFromItsOwnDirectory) {
  fs::create_directories(dir.path() / "x");
  for (const auto& entry : fs::directory_iterator(fs::path(NOLK_SOURCE_DIR) / "examples"))
    fs::copy_file(entry.path(), dir.path() / "x" / entry.path().filename());
  NolkRun reference = RunIn("x", "Snap F7 F7", {"DEMO"});
  ASSERT_EQ(reference.status, 0);
  ASSERT_NE(reference.Row(1, 4), "");
  struct Case {
    const char* where;
    std::string parameter;
  };
  const Case cases[] = {
      {"elders", (dir.path() / "x" / "DEMO.DEF").string()},
      {"elders", "../x/DEMO"},
      {".", "x/DEMO"},
      {".", "x/DEMO.CFG"},
      {"elders/diep", "../../x/demo.def"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    NolkRun run = RunIn(c.where, "Snap F7 F7", {c.parameter});
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.snapshots.empty());
    EXPECT_EQ(run.Row(1, 4), reference.Row(1, 4));
    EXPECT_EQ(run.Row(1, 25), reference.Row(1, 25));
  }
}

TEST_F(StartPathTest, MissingHostPathIsNamedAndSwitchesStillReachTheWelcomeScreen) {
  NolkRun missing = RunIn(".", "Snap Enter Snap F7", {"/nergens/weg.def"});
  EXPECT_EQ(missing.status, 0);
  EXPECT_TRUE(missing.Shows("Het configuratiebestand C:\\NERGENS\\WEG.DEF kan niet gevonden"));
  EXPECT_EQ(missing.Row(2, 14), " Welkom bij het openingsscherm van Nolk.");
  NolkRun relative = RunIn(".", "Snap Enter Snap F7", {"s/W"});
  EXPECT_TRUE(relative.Traced("beep 100 100"));
  EXPECT_TRUE(relative.Shows("\\S\\W.DEF")) << relative.Row(1, 3);
  for (const char* option : {"-x", "/x"}) {
    SCOPED_TRACE(option);
    NolkRun run = RunIn(".", "Snap F7", {option});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.Row(1, 14), " Welkom bij het openingsscherm van Nolk.");
    EXPECT_FALSE(run.Shows("kan niet gevonden worden"));
  }
}

TEST_F(StartPathTest, NameLongerThanEightThreeOpensByItsName) {
  dir.Write("KLANTENBESTAND.DBF", DbfBytes(KlantFields(), KlantRecords()));
  dir.Write("KLANTENBESTAND.DEF", CrLfLines(KlantDef(KlantOptions())));
  NolkRun run = RunIn(".", "Snap F7 F7", {"KLANTENBESTAND"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Row(1, 3), "Naam:    Bakker");
}

}  // namespace
