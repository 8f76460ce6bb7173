// Whole-program scenarios through the headless run of the nolk binary.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>

#include "nolk_run.h"
#include "support/card_file.h"
#include "support/klant_card_file.h"

namespace {

const std::string kLine = "\u2500";

class ProgramE2eTest : public ::testing::Test {
 protected:
  void WriteKlant(const KlantOptions& options = KlantOptions()) {
    dir.Write("KLANT.DBF", DbfBytes(KlantFields(), KlantRecords()));
    dir.Write("KLANT.DEF", CrLfLines(KlantDef(options)));
  }
  ScratchDirectory dir;
};

TEST_F(ProgramE2eTest, HelpAndVersionAnswerAtOnce) {
  EXPECT_EQ(dir.Run("", {"--help"}).status, 0);
  EXPECT_EQ(dir.Run("", {"--version"}).status, 0);
}

TEST_F(ProgramE2eTest, ConfigurationOnTheCommandLineOpensOnItsFirstCard) {
  WriteKlant();
  NolkRun run = dir.Run("Snap F7 F7", {"KLANT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Row(1, 1), "Zoek   Lijst  Dos  Afdruk   Einde");
  EXPECT_EQ(run.Row(1, 3), "Naam:    Bakker");
  EXPECT_EQ(run.Row(1, 16), "  Bakker               Zwolle");
  // The program ends with a cleared screen.
  EXPECT_EQ(run.Row(-1, 1), "");
}

TEST_F(ProgramE2eTest, MissingConfigurationBeepsThenShowsTheWelcomeScreenAndF7Ends) {
  NolkRun run = dir.Run("Snap Enter Snap F7", {"WEG"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.Traced("beep 100 100"));
  EXPECT_TRUE(run.Shows("Het configuratiebestand WEG.DEF kan niet gevonden worden."));
  EXPECT_EQ(run.Row(2, 14), " Welkom bij het openingsscherm van Nolk.");
  EXPECT_EQ(run.Row(2, 16), " Voer hieronder de Directory en Bestandsnaam in");
  EXPECT_EQ(run.Row(2, 17), " van het gewenste configuratiebestand.");
  EXPECT_EQ(run.Row(2, 18), " RETURN = Bevestigen, F7 = Einde Nolk.");
  EXPECT_EQ(run.Row(2, 20), " Directory:");
}

TEST_F(ProgramE2eTest, KeysRunningOutEndWithStatusThree) {
  WriteKlant();
  NolkRun run = dir.Run("Down", {"KLANT"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.Row(-1, 3), "Naam:    de Vries");
}

TEST_F(ProgramE2eTest, WelcomeScreenListsTheConfigurationsOfTheTypedDirectory) {
  WriteKlant();
  dir.Write("SUB/EEN.CFG", "");
  dir.Write("SUB/TWEE.DEF", "");
  dir.Write("SUB/ANDER.TXT", "");
  NolkRun run = dir.Run("SUB\\ Enter Snap Esc", {});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Columns(1, 20, 1, 16), " Directory: SUB\\");
  EXPECT_EQ(run.Columns(1, 22, 67, 8), "EEN.CFG ");
  EXPECT_EQ(run.Columns(1, 23, 67, 8), "TWEE.DEF");
  EXPECT_FALSE(run.Shows("ANDER.TXT"));
  // Picking one reads it.
  NolkRun picked = dir.Run("Enter KL Enter Snap F7 F7", {});
  EXPECT_EQ(picked.Row(1, 3), "Naam:    Bakker");
  EXPECT_EQ(picked.status, 0);
}

TEST_F(ProgramE2eTest, BarViewsUnavailableItemsAndTheEndsOfTheCards) {
  WriteKlant();
  NolkRun run =
      dir.Run("F5 Snap F5 F4 F6 F8 Home End Snap F3 Snap Enter Snap Enter F7 F7", {"KLANT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Row(1, 1), "Zoek   Kaart  Dos  Afdruk   Einde");
  EXPECT_EQ(run.Row(1, 3), "* Naam                 Plaats");
  EXPECT_EQ(run.Row(2, 1), "Zoek   Lijst  Dos  Afdruk   Einde");
  EXPECT_EQ(run.Row(2, 3), "Naam:    Mulder");
  EXPECT_TRUE(run.Shows("Nolk versie 2.10, werkend in stand alone mode."));
  EXPECT_TRUE(run.Shows("Huidig bestand: "));
  std::vector<std::string> beeps;
  for (const std::string& t : run.trace) {
    if (t.rfind("beep ", 0) == 0) beeps.push_back(t);
  }
  EXPECT_EQ(beeps, (std::vector<std::string>{"beep 100 100", "beep 100 100", "beep 100 100",
                                             "beep 100 180"}));
}

TEST_F(ProgramE2eTest, SearchCompletesTheKeyAndTabKeepsTheCard) {
  KlantOptions options;
  options.indexes = 2;
  WriteKlant(options);
  NolkRun run = dir.Run("F2 Snap J Snap Enter Snap F2 Tab Snap Esc F7 F7", {"KLANT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Row(1, 1), "Zoek op NAAM.   F1=Opheffen   F2=Bevestigen   F5 of TAB=Wissel index");
  EXPECT_EQ(run.Columns(2, 14, 29, 6), "JANSEN");
  EXPECT_EQ(run.Row(3, 3), "Naam:    Jansen");
  EXPECT_EQ(run.Row(4, 1).substr(0, 15), "Zoek op PLAATS.");
  EXPECT_EQ(run.Columns(4, 14, 32, 7), "UTRECHT");
  EXPECT_EQ(run.Row(4, 3), "Naam:    Jansen");
}

TEST_F(ProgramE2eTest, ConfigurationErrorsNameTheirLine) {
  dir.Write("KLANT.DBF", DbfBytes(KlantFields(), KlantRecords()));
  struct Case {
    std::vector<std::string> lines;
    int line;
  } cases[] = {
      {{"@1", "2.11"}, 2},
      {{"@1", "2.10", "@11", "99,J,N", "@59", "3,3"}, 5},
  };
  for (const Case& c : cases) {
    dir.Write("KLANT.DEF", CrLfLines(c.lines));
    NolkRun run = dir.Run("Snap Enter Snap F7", {"KLANT.DEF"});
    EXPECT_TRUE(run.Shows("Regel " + std::to_string(c.line) + " van het configuratiebestand "))
        << c.line;
    EXPECT_EQ(run.Row(2, 14), " Welkom bij het openingsscherm van Nolk.");
    EXPECT_EQ(run.status, 0);
  }
}

TEST_F(ProgramE2eTest, MissingTableIsCreatedAfterTheQuestionAndIsThenUsable) {
  dir.Write("NIEUW.DEF",
            CrLfLines({"@1", "2.10", "@5", "NAAM,C,20,0", "PLAATS,C,15,0", "@11", "1,J,N"}));
  NolkRun run = dir.Run("Enter Snap J F7 F7", {"NIEUW"});
  EXPECT_TRUE(run.Shows("dBASE bestand bestaat niet. Opnieuw aanmaken ? (J/N) Nee"));
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(dir.Exists("NIEUW.DBF"));
  EXPECT_EQ(dir.Read("NIEUW.DBF").size(), 32u * 3 + 2);
  NolkRun again = dir.Run("Snap F7 F7", {"NIEUW"});
  EXPECT_EQ(again.Row(1, 1), "Zoek   Lijst  Dos  Afdruk   Einde");
  EXPECT_EQ(again.status, 0);
}

TEST_F(ProgramE2eTest, MissingIndexIsBuiltAndItsBuildCanBeInterrupted) {
  WriteKlant();
  // A cancel key typed ahead interrupts the build at its first record; "N"
  // lets it go on.
  NolkRun run = dir.Run("+Esc Snap N Snap F7 F7", {"KLANT"});
  EXPECT_TRUE(run.Shows("KLANT.IX1 afbreken"));
  EXPECT_TRUE(run.Shows("(bestand wordt verwijderd)"));
  EXPECT_EQ(run.Row(2, 3), "Naam:    Bakker");
  EXPECT_TRUE(dir.Exists("KLANT.IX1"));
  EXPECT_EQ(run.status, 0);
}

// Viewing cards (searching, switching indexes, walking, ending) leaves every
// index file byte for byte as it was, its modification time included.
TEST_F(ProgramE2eTest, AViewingSessionLeavesEveryIndexFileAsItWas) {
  KlantOptions options;
  options.indexes = 2;
  WriteKlant(options);
  ASSERT_EQ(dir.Run("F7 F7", {"KLANT"}).status, 0);
  std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> before;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("KLANT.I", 0) == 0)
      before[name] = {dir.Read(name), std::filesystem::last_write_time(entry.path())};
  }
  ASSERT_EQ(before.size(), 2u);
  NolkRun run = dir.Run("F2 J Enter F2 Tab Esc Down Down End Home F7 F7", {"KLANT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.Shows("Schrijven naar"));
  for (const auto& [name, state] : before) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(dir.Read(name) == state.first) << "the bytes changed";
    EXPECT_TRUE(std::filesystem::last_write_time(dir.path() / name) == state.second)
        << "the modification time changed";
  }
}

// A build that never ended (here the keys run out in its cancel question)
// leaves a file that the next start does not take for an index: it builds
// it again and shows the first card.
TEST_F(ProgramE2eTest, AnIndexWhoseBuildNeverEndedIsBuiltAgain) {
  WriteKlant();
  NolkRun cut = dir.Run("+Esc", {"KLANT"});
  EXPECT_EQ(cut.status, 3);
  ASSERT_TRUE(dir.Exists("KLANT.IX1"));
  NolkRun next = dir.Run("Snap F7 F7", {"KLANT"});
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(next.Row(1, 3), "Naam:    Bakker");
  const std::string bytes = dir.Read("KLANT.IX1");
  ASSERT_GE(bytes.size(), 18u);
  EXPECT_NE(bytes[14], 1) << "the header of a finished build";
}

}  // namespace
