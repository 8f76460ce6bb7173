// The start of the program: the configuration named on the command line, the
// welcome screen with its directory field and pick list, and the whole loop
// of RunProgram over sessions.

#include <gtest/gtest.h>

#include <cstdlib>

#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/other_configurations.h"
#include "dos/io_result.h"
#include "flow/current_card.h"
#include "flow/main_menu.h"
#include "flow/program.h"
#include "flow/session.h"
#include "host/wpshell.h"
#include "index/index_file.h"
#include "support/klant_card_file.h"
#include "screen/key_codes.h"
#include "table/table.h"

namespace {

class StartTest : public KlantTest {
 protected:
  void SetUp() override {
    KlantTest::SetUp();
    unsetenv("ZR");
    setenv("PATH", "", 1);
    endRequested = false;
    configDirectory.clear();
    programParameters.clear();
    // The shell of this environment (none): a shell left installed by an
    // earlier test would make RunProgram end the whole test program.
    host::Install(std::unique_ptr<host::WpShell>());
  }
  void TearDown() override {
    unsetenv("ZR");
    programParameters.clear();
    KlantTest::TearDown();
  }
};

using CommandLineTest = StartTest;

TEST_F(CommandLineTest, ParameterWithAnOptionSignStartsWithTheWelcomeScreen) {
  for (const char* parameter : {"-x", "/KLANT"}) {
    programParameters = {parameter};
    EXPECT_FALSE(FindConfigurationFromCommandLine());
    EXPECT_EQ(console().keysRead, 0);
    EXPECT_TRUE(console().tones.empty());
  }
}

TEST_F(CommandLineTest, SearchesCfgThenDefInTheCurrentDirectoryThenZrThenPath) {
  struct Case {
    std::vector<std::string> files;  // the configurations present, each with its own label
    const char* found;               // the label of the one read
  } cases[] = {
      {{"KLANT.CFG", "KLANT.DEF"}, "KLANT.CFG"},
      {{"KLANT.DEF"}, "KLANT.DEF"},
      {{"ZR/KLANT.DEF", "PAD/KLANT.DEF"}, "ZR/KLANT.DEF"},
      {{"PAD/KLANT.DEF"}, "PAD/KLANT.DEF"},
      {{"KLANT.DEF", "ZR/KLANT.DEF"}, "KLANT.DEF"},
      {{"ZR/KLANT.CFG", "KLANT.DEF"}, "ZR/KLANT.CFG"},
  };
  setenv("ZR", "C:\\ZR\\", 1);
  setenv("PATH", "C:\\ELDERS;C:\\PAD", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    drive().MakeHostDirectory("ZR");
    drive().MakeHostDirectory("PAD");
    for (const char* d : {"", "ZR/", "PAD/"}) {
      for (const char* f : {"KLANT.CFG", "KLANT.DEF"})
        std::remove(drive().HostPath(std::string(d) + f).c_str());
    }
    for (const std::string& file : c.files) {
      std::string directory = file.substr(0, file.rfind('/') + 1);
      if (file.find(".CFG") != std::string::npos) {
        // A user configuration names KLANT.DEF of the current directory.
        WriteKlant();
        WriteLines(file, {"@1", "2.10", "@2", "KLANT", "@27", "V,0:,1," + file + ",A.CFG"});
      } else {
        KlantOptions options;
        options.related = {"V,0:,1," + file + ",A.CFG"};
        WriteKlant(options, directory);
      }
    }
    programParameters = {"klant"};
    EXPECT_TRUE(FindConfigurationFromCommandLine());
    ASSERT_EQ(otherConfigurationCount, 1);
    EXPECT_EQ(otherConfigurations[1].label, std::string(c.found).substr(0, 15));
    EXPECT_EQ(configDirectory, "C:\\ZR\\;C:\\ELDERS;C:\\PAD");
    AbandonConfiguration();
  }
}

TEST_F(CommandLineTest, MissingConfigurationBeepsAndSaysSo) {
  programParameters = {"klant"};
  AnswerKey(kKeyEnter);
  EXPECT_FALSE(FindConfigurationFromCommandLine());
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{100, 100}}));
  EXPECT_TRUE(ShownAtKeyRead("Het configuratiebestand KLANT.DEF kan niet gevonden worden."));
}

TEST_F(CommandLineTest, FoundConfigurationIsReadWithItsFullPath) {
  drive().MakeHostDirectory("KAART");
  WriteKlant({}, "KAART/");
  setenv("ZR", "C:\\KAART", 1);
  programParameters = {"KLANT.DEF", "genegeerd"};
  EXPECT_TRUE(FindConfigurationFromCommandLine());
  EXPECT_EQ(tablePath, "C:\\KAART\\KLANT.DBF");
  EXPECT_TRUE(mainIndex.open);
}

using WelcomeTest = StartTest;

TEST_F(WelcomeTest, ShowsItsTextsAndTheDirectoryFromZr) {
  setenv("ZR", "C:\\KAART\\;D:\\X", 1);
  AnswerExt(FunctionKey(7));
  std::string name = "x";
  mainCursor.Remember("BEWAARD");
  ShowWelcomeScreen(name);
  EXPECT_EQ(RowAtRead(1, 2), "\xB3 Programma Nolk - (c) 1990 Nolk Kaartsystemen \xB3");
  EXPECT_EQ(RowAtRead(1, 5), "\xB3 Multi user versie 2.10, 24 Okt 1990 \xB3");
  EXPECT_EQ(RowAtRead(1, 14), " Welkom bij het openingsscherm van Nolk.");
  EXPECT_EQ(RowAtRead(1, 15), "");
  EXPECT_EQ(RowAtRead(1, 16), " Voer hieronder de Directory en Bestandsnaam in");
  EXPECT_EQ(RowAtRead(1, 17), " van het gewenste configuratiebestand.");
  EXPECT_EQ(RowAtRead(1, 18), " RETURN = Bevestigen, F7 = Einde Nolk.");
  EXPECT_EQ(RowAtRead(1, 20), " Directory: C:\\KAART\\");
  EXPECT_EQ(configDirectory, "C:\\KAART\\");
  EXPECT_TRUE(endRequested);
  EXPECT_EQ(name, "");
  EXPECT_EQ(mainCursor.key(), "BEWAARD");
}

TEST_F(WelcomeTest, CancelKeysInEitherFieldEndTheProgram) {
  WriteKlant();
  struct Case {
    bool inFileField;
    host::KeyPress key;
  } cases[] = {
      {false, {kKeyEscape, 0, 0}},      {false, {0, FunctionKey(1), 59}},
      {false, {0, FunctionKey(7), 65}}, {true, {kKeyEscape, 0, 0}},
      {true, {0, FunctionKey(1), 59}},  {true, {0, FunctionKey(7), 65}},
  };
  for (const Case& c : cases) {
    endRequested = false;
    configDirectory = "C:\\";
    if (c.inFileField) AnswerKey(kKeyEnter);
    if (c.key.ch != 0)
      AnswerKey(c.key.ch);
    else
      AnswerExt(c.key.ext);
    std::string name;
    ShowWelcomeScreen(name);
    EXPECT_TRUE(endRequested);
    EXPECT_EQ(name, "");
  }
}

TEST_F(WelcomeTest, PickListHoldsTheCfgAndDefFilesInNameOrder) {
  drive().MakeHostDirectory("KAART");
  for (const char* f : {"KAART/B.DEF", "KAART/A.CFG", "KAART/C.CFG", "KAART/D.TXT"})
    WriteFile(f, "");
  configDirectory = "C:\\KAART\\";
  AnswerKey(kKeyEnter);
  AnswerText("b");
  AnswerKey(kKeyEnter);
  std::string name;
  ShowWelcomeScreen(name);
  EXPECT_EQ(name, "C:\\KAART\\B.DEF");
  EXPECT_FALSE(endRequested);
  // The list window (columns 67-78, rows 18-24) with the entry edited on row 21.
  // The list window (columns 67-78, rows 18-24): at first the entries
  // follow the empty field on row 21; with B.DEF typed they stand around it.
  EXPECT_EQ(RowAtRead(2, 22).substr(66, 5), "A.CFG");
  EXPECT_EQ(RowAtRead(2, 23).substr(66, 5), "B.DEF");
  EXPECT_EQ(RowAtRead(2, 24).substr(66, 5), "C.CFG");
  EXPECT_EQ(RowAtRead(3, 20).substr(66, 5), "A.CFG");
  EXPECT_EQ(RowAtRead(3, 21).substr(0, 17), "   Bestand: B.DEF");
  EXPECT_EQ(RowAtRead(3, 21).substr(66, 5), "B.DEF");
  EXPECT_EQ(RowAtRead(3, 22).substr(66, 5), "C.CFG");
}

TEST_F(WelcomeTest, DirectoryWithUserConfigurationsOnlyAddsTheMissingDefFilesSilently) {
  drive().MakeHostDirectory("KAART");
  for (const char* f : {"KAART/A.CFG", "KAART/B.CFG"}) WriteFile(f, "");
  configDirectory = "C:\\KAART\\";
  AnswerKey(kKeyEnter);
  AnswerText("b");
  AnswerKey(kKeyEnter);
  std::string name;
  ShowWelcomeScreen(name);
  EXPECT_FALSE(ShownAtKeyRead("Geen bestand gevonden."));
  EXPECT_EQ(name, "C:\\KAART\\B.CFG");
  EXPECT_TRUE(showErrors);
}

TEST_F(WelcomeTest, DirectoryWithoutConfigurationsGivesTheMessageAndNoName) {
  drive().MakeHostDirectory("LEEG");
  configDirectory = "C:\\LEEG\\";
  AnswerKey(kKeyEnter);
  AnswerKey(kKeyEnter);  // the file layer's message for *.DEF
  std::string name;
  ShowWelcomeScreen(name);
  EXPECT_TRUE(ShownAtKeyRead("C:\\LEEG\\*.DEF: Geen bestand gevonden."));
  EXPECT_FALSE(ShownAtKeyRead("*.CFG"));
  EXPECT_EQ(name, "");
  EXPECT_FALSE(endRequested);
  EXPECT_EQ(configDirectory, "C:\\LEEG\\");
}

TEST_F(WelcomeTest, EmptyDirectoryFieldListsTheCurrentDirectory) {
  WriteFile("X.DEF", "");
  AnswerKey(kKeyEnter);
  AnswerText("X");
  AnswerKey(kKeyEnter);
  std::string name;
  ShowWelcomeScreen(name);
  EXPECT_EQ(name, "X.DEF");
}

using ProgramLoopTest = StartTest;

TEST_F(ProgramLoopTest, WelcomeScreenReadsThePickedConfigurationAndComesBackWithItsDirectory) {
  drive().MakeHostDirectory("KAART");
  WriteKlant({}, "KAART/");
  AnswerText("C:\\KAART\\");
  AnswerKey(kKeyEnter);
  AnswerText("KL");  // KLANT.DEF from the list
  AnswerKey(kKeyEnter);
  AnswerExt(ShiftFunctionKey(10));  // "Laad andere configuratie"
  AnswerExt(FunctionKey(7));
  RunProgram();
  int bar = 2 + 9 + 2;  // the directory typed, then the file
  EXPECT_EQ(RowAtRead(bar + 1, 3), "Naam:    Bakker");
  EXPECT_EQ(RowAtRead(bar + 2, 20), " Directory: C:\\KAART\\");
  EXPECT_TRUE(endRequested);
  EXPECT_EQ(indexCount, 0);  // the session was closed
}

TEST_F(ProgramLoopTest, LoadOtherConfigurationReturnsToTheWelcomeScreenWithItsDirectory) {
  WriteKlant();
  programParameters = {"KLANT.DEF"};
  setenv("ZR", "C:\\", 1);
  AnswerExt(ShiftFunctionKey(10));  // "Laad andere configuratie"
  AnswerExt(FunctionKey(7));        // the welcome screen: end
  RunProgram();
  EXPECT_EQ(RowAtRead(2, 14), " Welkom bij het openingsscherm van Nolk.");
  EXPECT_EQ(RowAtRead(2, 20), " Directory: C:\\");
}

TEST_F(ProgramLoopTest, RelatedConfigurationOfKindLStartsOnTheLastCardOfItsIndex) {
  KlantOptions options;
  options.indexes = 2;
  options.related = {"L,0:,2,Laatste,KLANT.DEF", "V,0:jansen,1,Jansen,KLANT.DEF"};
  WriteKlant(options);
  programParameters = {"KLANT.DEF"};
  AnswerExt(AltDigitKey(1));
  AnswerExt(AltDigitKey(2));
  AnswerExt(AltDigitKey(3));  // no third entry: a beep
  AnswerExt(FunctionKey(7));
  AnswerExt(FunctionKey(7));
  RunProgram();
  EXPECT_EQ(RowAtRead(1, 3), "Naam:    Bakker");
  // Index 2 (PLAATS) ends with Zwolle: Bakker again, but as the last card.
  EXPECT_EQ(RowAtRead(2, 4), "Plaats:  Zwolle");
  EXPECT_EQ(RowAtRead(2, 16), "  Bakker               Zwolle");
  EXPECT_EQ(RowAtRead(2, 15), "  Jansen               Utrecht");
  EXPECT_EQ(RowAtRead(3, 3), "Naam:    Jansen");
  EXPECT_EQ(RowAtRead(3, 17), "  Mulder               Breda");
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{100, 100}}));
}

TEST_F(ProgramLoopTest, UnusableConfigurationLeavesNoStateForTheNextOne) {
  WriteKlant();
  WriteLines("FOUT.DEF", {"@1", "2.10", "@11", "1,J,N", "2,J,N", "@25", "X"});
  WriteFile("FOUT.DBF", DbfBytes(KlantFields(), KlantRecords()));
  programParameters = {"FOUT.DEF"};
  AnswerKey(kKeyEnter);  // the line message
  AnswerText("C:\\");    // the welcome screen
  AnswerKey(kKeyEnter);
  AnswerText("KLANT.DEF");
  AnswerKey(kKeyEnter);
  AnswerExt(FunctionKey(2));
  AnswerKey(kKeyEscape);
  AnswerExt(FunctionKey(7));
  AnswerExt(FunctionKey(7));
  RunProgram();
  EXPECT_TRUE(ShownAtKeyRead("Regel 7 van het configuratiebestand"));
  // KLANT has one index: its search offers no switching.
  EXPECT_TRUE(ShownAtKeyRead("Zoek op NAAM.   F1=Opheffen   F2=Bevestigen  "));
  EXPECT_FALSE(ShownAtKeyRead("Wissel index"));
}

}  // namespace
