// Configurations named by a host path on the command line, through the nolk
// binary: read from their own directory, or named in the message when they
// are missing; the program's own switches stay switches.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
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

// The first row of any snapshot that shows text; empty when none does.
std::string RowShowing(const NolkRun& run, const std::string& text) {
  for (const auto& snapshot : run.snapshots) {
    for (const std::string& row : snapshot) {
      if (row.find(text) != std::string::npos) return row;
    }
  }
  return std::string();
}

// Every file below the scratch directory but the run's own, relative.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name[0] != '.')
      files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

// Card files in directories that DOS names cannot say, beside ones that they
// would be mistaken for: each opens its own cards, builds its index beside
// its own table and nowhere else, and names itself so that the user knows
// it.
TEST_F(StartPathTest, EveryHostDirectoryOpensItsOwnCardFile) {
  struct Place {
    std::string directory;  // below the scratch directory
    std::string naam;       // the one customer of its table
    std::string shown;      // what F3 shows of the table's path
    std::string status;     // what the status line shows of it
  };
  const std::string deep = "kaart/diep/een/twee/drie/vier/vijf/zes/zeven/acht/negen/tien/elf";
  const Place places[] = {
      {"kaart/a b", "Spatie", "\\KAART\\a b\\KLANT.DBF", "\\KAART\\a b\\KLANT.DBF"},
      {"kaart/ab", "Aaneen", "\\KAART\\AB\\KLANT.DBF", "\\KAART\\AB\\KLANT.DBF"},
      // With no "xy" beside it to be mistaken for.
      {"kaart/x y", "Alleen", "\\KAART\\x y\\KLANT.DBF", "\\KAART\\x y\\KLANT.DBF"},
      {"kaart/caf\u00e9", "Accent", "\\KAART\\caf\u00e9\\KLANT.DBF", "\\caf\u00e9\\KLANT.DBF"},
      {"kaart/Kaartenbak-2027", "Lang", "\\KAART\\Kaartenbak-2027\\KLANT.DBF", ""},
      {"kaart/Kaart", "Hoofdletter", "\\KAART\\Kaart\\KLANT.DBF", "\\Kaart\\KLANT.DBF"},
      {"kaart/kaart", "Kleine", "\\KAART\\kaart\\KLANT.DBF", "\\kaart\\KLANT.DBF"},
      {deep, "Diep", "\\TIEN\\ELF\\KLANT.DBF", "\\ELF\\KLANT.DBF"},
  };
  for (const Place& place : places) {
    dir.Write(place.directory + "/KLANT.DBF",
              DbfBytes(KlantFields(), {{{place.naam, "Plaats", "19900101", "1.00"}}}));
    dir.Write(place.directory + "/KLANT.DEF", CrLfLines(KlantDef(KlantOptions())));
  }
  struct Start {
    const char* how;
    std::string where;      // "" = the place itself
    std::string parameter;  // "" = the place's own path, relative to where
  };
  const fs::path root = dir.path();
  for (const Place& place : places) {
    const Start starts[] = {
        {"in the directory", "", "KLANT"},
        {"relative path", ".", place.directory + "/KLANT"},
        {"absolute path", "elders", (root / place.directory / "KLANT.DEF").string()},
    };
    for (const Start& start : starts) {
      SCOPED_TRACE(place.directory + ", " + start.how);
      for (const std::string& file : FilesBelow(root)) {
        if (file.find("KLANT.I") != std::string::npos) fs::remove(root / file);
      }
      std::set<std::string> before = FilesBelow(root);
      NolkRun run = RunIn(start.where.empty() ? place.directory : start.where,
                          "Snap F3 Snap Enter Snap Enter F7 F7", {start.parameter});
      EXPECT_EQ(run.status, 0) << run.errors;
      EXPECT_EQ(run.Row(1, 3), "Naam:    " + place.naam);
      EXPECT_NE(run.Message("Huidig bestand:").find(place.shown), std::string::npos)
          << run.Message("Huidig bestand:");
      if (!place.status.empty()) {
        EXPECT_NE(RowShowing(run, "\u2500Einde").find(place.status), std::string::npos)
            << RowShowing(run, "\u2500Einde");
      }
      std::set<std::string> made;
      for (const std::string& file : FilesBelow(root)) {
        if (before.count(file) == 0) made.insert(file);
      }
      EXPECT_FALSE(made.empty()) << "no index built";
      for (const std::string& file : made)
        EXPECT_EQ(fs::path(file).parent_path().string(), place.directory) << file;
    }
  }
}

// The messages about a configuration in a directory DOS cannot name say
// where it is as the user knows it, not by the drive it was given.
TEST_F(StartPathTest, AConfigurationsMessagesNameItsDirectoryAsTheUserKnowsIt) {
  dir.Write("kaart/a b/KLANT.DBF",
            DbfBytes(KlantFields(), {{{"Spatie", "P", "19900101", "1.00"}}}));
  std::string def = CrLfLines(KlantDef(KlantOptions()));
  const size_t indexes = def.find("@11\r\n");
  ASSERT_NE(indexes, std::string::npos);
  def.insert(indexes + 5, "99,N,N\r\n");  // an index on a field the table lacks
  dir.Write("kaart/a b/KLANT.DEF", def);
  NolkRun run = RunIn("kaart/a b", "Snap Enter Snap F7 F7", {"KLANT"});
  const std::string message = run.Message("van het configuratiebestand");
  EXPECT_NE(message.find("\\KAART\\a b\\KLANT.DEF"), std::string::npos) << message;
}

// Tables named directly whose own names are no DOS names, beside ones that
// they would be mistaken for: each is read through its link in the cache,
// shows its own cards and is named as the user named it, and nothing is
// written beside it.
TEST_F(StartPathTest, TableWhoseNameIsNoDosNameOpensThroughItsLink) {
  struct Table {
    std::string name;
    std::string naam;
    std::string shown;  // on the status line and by F3
  };
  const Table tables[] = {
      {"a b.dbf", "Spatie", "a b.dbf"},
      {"ab.dbf", "Aaneen", "AB.DBF"},
      {"caf\u00e9.dbf", "Accent", "caf\u00e9.dbf"},
      {"Klant.dbf", "Hoofd", "Klant.dbf"},
      {"klant.dbf", "Kleine", "klant.dbf"},
  };
  for (const Table& table : tables)
    dir.Write("tabellen/" + table.name,
              DbfBytes(KlantFields(), {{{table.naam, "Plaats", "19900101", "1.00"}}}));
  std::set<std::string> before = FilesBelow(dir.path() / "tabellen");
  for (const Table& table : tables) {
    SCOPED_TRACE(table.name);
    NolkRun run = RunIn("tabellen", "Snap F3 Snap Enter Snap Enter F7 F7", {table.name});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.Shows("NAAM      : " + table.naam)) << run.Row(1, 4);
    EXPECT_NE(RowShowing(run, "\u2500Einde").find("\\" + table.shown), std::string::npos)
        << RowShowing(run, "\u2500Einde");
    EXPECT_NE(run.Message("Huidig bestand:").find("\\TABELLEN\\" + table.shown), std::string::npos)
        << run.Message("Huidig bestand:");
    EXPECT_EQ(FilesBelow(dir.path() / "tabellen"), before);
  }
}

// A configuration whose name has a blank would be read by the program as
// the one beside it without the blank: it is refused, with a message that
// names it, before any screen.
TEST_F(StartPathTest, ConfigurationWithABlankInItsNameIsRefused) {
  for (const char* name : {"a b", "ab"}) {
    dir.Write(std::string(name) + ".DBF",
              DbfBytes(KlantFields(), {{{name, "Plaats", "19900101", "1.00"}}}));
    dir.Write(std::string(name) + ".DEF", CrLfLines(KlantDef(KlantOptions())));
  }
  NolkRun run = RunIn(".", "Snap F7 F7", {"a b.DEF"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.snapshots.empty());
  EXPECT_NE(run.errors.find("a b.DEF heeft een spatie"), std::string::npos) << run.errors;
  EXPECT_FALSE(dir.Exists("AB.IX1"));
}

}  // namespace
