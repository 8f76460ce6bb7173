// The configuration reader on small card files in a temporary drive C:.

#include <gtest/gtest.h>

#include "cards/formula_fields.h"
#include "config/config_reader.h"
#include "config/card_layout.h"
#include "config/index_defs.h"
#include "config/list_layout.h"
#include "config/other_configurations.h"
#include "config/settings.h"
#include "screen/key_codes.h"
#include "screen/message_box.h"
#include "support/card_file.h"
#include "table/table.h"

namespace {

const std::vector<TestField> kKlantFields = {
    {"NAAM", 'C', 40},     {"PLAATS", 'C', 20},  {"GEBDAT", 'D', 8},
    {"BEDRAG", 'N', 8, 2}, {"BESTAND", 'C', 11},
};

class ConfigReaderTest : public CardFileTest {
 protected:
  void WriteKlantTable() {
    WriteFile("KLANT.DBF", DbfBytes(kKlantFields, {{{"Jansen", "Utrecht"}}}));
  }

  bool Read(const std::string& name, bool isMain) {
    std::string n = name;
    return ReadConfiguration(n, isMain, true);
  }

  std::string LineMessage(int line, const std::string& name) {
    return "Regel " + std::to_string(line) + " van het configuratiebestand " + name +
           " is onjuist.";
  }
};

TEST_F(ConfigReaderTest, RejectedLineStopsReadingAndNamesItsNumber) {
  struct Case {
    std::vector<std::string> lines;
    int badLine;
  } cases[] = {
      {{"@1", "2.11", "@27", "V,0:A,1,A,A.CFG"}, 2},                   // version above 2.10
      {{"vooraf", "@1", "2.10", "3.0", "@27", "V,0:A,1,A,A.CFG"}, 4},  // every version line counts
      {{"@5", "NAAM,C,10,0"}, 1},              // section above 1 before a version
      {{"@1", "2.10", "@31", "%61", "7"}, 3},  // above 30 before an index
      {{"@1", "2.10", "@25", "KOPPEL"}, 4},    // linked tables
  };
  for (const Case& c : cases) {
    ResetConfiguration();
    WriteKlantTable();
    WriteLines("KLANT.DEF", c.lines);
    AnswerKey(kKeyEnter);
    EXPECT_FALSE(Read("C:\\KLANT.DEF", true)) << c.badLine;
    EXPECT_TRUE(ShownAtKeyRead(LineMessage(c.badLine, "C:\\KLANT.DEF"))) << c.badLine;
    EXPECT_TRUE(AnswersLeft() == 0);
    EXPECT_EQ(otherConfigurationCount, 0) << "lines after the rejected one were read";
    CloseTable(mainTable);
    CloseCurrentIndex();
  }
}

// The line message of a configuration deep in its drive says the whole
// sentence: the path gives way, from the left.
TEST_F(ConfigReaderTest, TheLineMessageOfADeepConfigurationKeepsItsWords) {
  const std::string directory = "KAARTEN/ARCHIEF/TWEEDUIZ/AFDELING/NOORD/KLANTEN/";
  WriteFile(directory + "KLANT.DBF", DbfBytes(kKlantFields, {{{"Jansen", "Utrecht"}}}));
  WriteLines(directory + "KLANT.DEF", {"@1", "2.11"});
  AnswerKey(kKeyEnter);
  std::string shown;  // the message at the key read, its line breaks as blanks
  onRead = [&](int) {
    shown = messageText;
    for (size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.replace(at, 2, " ");
  };
  EXPECT_FALSE(Read("C:\\KAARTEN\\ARCHIEF\\TWEEDUIZ\\AFDELING\\NOORD\\KLANTEN\\KLANT.DEF", true));
  EXPECT_EQ(shown.substr(0, shown.find('\0') - 5),
            LineMessage(2, "C:\\...\\NOORD\\KLANTEN\\KLANT.DEF"));
  CloseTable(mainTable);
}

TEST_F(ConfigReaderTest, VersionLinesUpToTwoTenAreAccepted) {
  struct Case {
    const char* version;
    bool accepted;
  } cases[] = {{"2.10", true}, {"2.00", true},  {"1.5", true},
               {"2.1", true},  {"2.11", false}, {"3.0", false}};
  for (const Case& c : cases) {
    ResetConfiguration();
    WriteKlantTable();
    WriteLines("KLANT.DEF", {"@1", c.version, "@27", "V,0:A,1,Lab,A.CFG"});
    if (!c.accepted) AnswerKey(kKeyEnter);
    Read("KLANT", true);
    EXPECT_EQ(otherConfigurationCount, c.accepted ? 1 : 0) << c.version;
    EXPECT_TRUE(AnswersLeft() == 0) << c.version;
    CloseTable(mainTable);
  }
}

TEST_F(ConfigReaderTest, LinesBeforeTheFirstSectionAndInUnlistedSectionsAreIgnored) {
  WriteKlantTable();
  WriteLines("KLANT.DEF",
             {"commentaar", "@1", "2.10", "@29", "wat dan ook", "", "@27", "V,0:A,1,Lab,A.CFG"});
  Read("KLANT", true);
  EXPECT_EQ(otherConfigurationCount, 1);
  EXPECT_EQ(console().keysRead, 0);
}

TEST_F(ConfigReaderTest, MainConfigurationWithoutIndexIsNotUsable) {
  WriteKlantTable();
  WriteLines("KLANT.DEF", {"@1", "2.10", "@21", "BESTAND"});
  EXPECT_FALSE(Read("KLANT", true));
  EXPECT_EQ(console().keysRead, 0);  // no line message
  EXPECT_EQ(clipboardFileField, 5);
}

TEST_F(ConfigReaderTest, MissingConfigurationFileGivesTheFileMessageOnly) {
  AnswerKey(kKeyEnter);
  EXPECT_FALSE(Read("C:\\NIETS.DEF", true));
  EXPECT_TRUE(ShownAtKeyRead("C:\\NIETS.DEF: Bestand niet gevonden."));
  EXPECT_FALSE(ShownAtKeyRead("is onjuist."));
}

TEST_F(ConfigReaderTest, MainConfigurationGetsTheExtensionDefAndItsTablePath) {
  WriteKlantTable();
  WriteLines("KLANT.DEF", {"@1", "2.10"});
  std::string name = "klant.cfg";
  ReadConfiguration(name, true, true);
  EXPECT_EQ(name, "klant.DEF");
  EXPECT_EQ(tablePath, "C:\\KLANT.DBF");
  EXPECT_EQ(defDirectory, "C:\\");
  EXPECT_EQ(mainTable.fieldCount, 5);
}

TEST_F(ConfigReaderTest, MissingTableIsCreatedFromSectionFiveAfterTheQuestion) {
  WriteLines("NIEUW.DEF",
             {"@1", "2.10", "@5", "NAAM,C,30,0", "PLAATS,C,20,0", "GEBDAT,D,8,0", "@11", "1,J,N"});
  AnswerKey(kKeyEnter);  // the file layer's message about the missing table
  AnswerText("J");       // "dBASE bestand bestaat niet. Opnieuw aanmaken"
  AnswerKey(kKeyEnter);
  Read("NIEUW", true);
  EXPECT_TRUE(ShownAtKeyRead("dBASE bestand bestaat niet. Opnieuw aanmaken"));
  ASSERT_TRUE(FileThere("NIEUW.DBF"));
  EXPECT_EQ(mainTable.fieldCount, 3);
  EXPECT_EQ(FieldName(mainTable, 3), "GEBDAT");
  // The table was opened anew after its last field: it is the one in use.
  EXPECT_EQ(mainTable.recordLength, 1 + 30 + 20 + 8);
  EXPECT_EQ(ReadFile("NIEUW.DBF").size(), 32u * 4 + 2);
  EXPECT_FALSE(ShownAtKeyRead("is onjuist."));
}

TEST_F(ConfigReaderTest, RefusedTableCreationReadsNoLine) {
  WriteLines("NIEUW.DEF", {"@1", "2.10", "@5", "NAAM,C,30,0", "@27", "V,0:A,1,A,A.CFG"});
  AnswerKey(kKeyEnter);
  AnswerText("N");
  AnswerKey(kKeyEnter);
  EXPECT_FALSE(Read("NIEUW", true));
  EXPECT_FALSE(FileThere("NIEUW.DBF"));
  EXPECT_EQ(otherConfigurationCount, 0);
  EXPECT_FALSE(ShownAtKeyRead("is onjuist."));
}

TEST_F(ConfigReaderTest, CreationWithoutFieldsRejectsTheFirstLaterSection) {
  WriteLines("NIEUW.DEF", {"@1", "2.10", "@11", "1,J,N"});
  AnswerKey(kKeyEnter);
  AnswerText("J");
  AnswerKey(kKeyEnter);
  AnswerKey(kKeyEnter);
  EXPECT_FALSE(Read("NIEUW", true));
  EXPECT_TRUE(ShownAtKeyRead(LineMessage(3, "NIEUW.DEF")));
}

TEST_F(ConfigReaderTest, UnreadableTableAsksNothing) {
  WriteFile("KAPOT.DBF", "niet goed");
  WriteLines("KAPOT.DEF", {"@1", "2.10", "@11", "1,J,N"});
  EXPECT_FALSE(Read("KAPOT", true));
  EXPECT_FALSE(ShownAtKeyRead("Opnieuw aanmaken"));
  EXPECT_EQ(ReadFile("KAPOT.DBF"), "niet goed");
}

TEST_F(ConfigReaderTest, IndexDefinitionsNameTheirFilesAndKeyLengths) {
  WriteKlantTable();
  WriteLines("KLANT.DEF", {"@1", "2.10", "@26", "LEEFTIJD,N,3,0,1", "@11", "1,J,N", "4,N,N", "@30",
                           "1,J,J", "12"});
  Read("KLANT", true);
  ASSERT_EQ(indexCount, 4);
  struct Case {
    int index;
    const char* file;
    int keyLength;
  } cases[] = {
      {1, "C:\\KLANT.IX1", 30},  // a character field of width 40
      {2, "C:\\KLANT.IX4", 8},
      {3, "C:\\KLANT.I76", 3},  // formula field 1
      {4, "C:\\KLANT.I12", 0},  // no such field
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexFileName(c.index), c.file);
    EXPECT_EQ(IndexKeyLength(c.index), c.keyLength) << c.index;
  }
  EXPECT_EQ(IndexName(1), "NAAM");
  EXPECT_EQ(IndexName(3), "LEEFTIJD");
  EXPECT_TRUE(indexDefs[1].secondFlag);
  EXPECT_FALSE(indexDefs[2].secondFlag);
}

TEST_F(ConfigReaderTest, AnEleventhIndexDefinitionDefinesNothing) {
  WriteKlantTable();
  std::vector<std::string> lines = {"@1", "2.10", "@11"};
  for (int i = 0; i < 11; ++i) lines.push_back(i == 10 ? "2,N,N" : "99,N,N");
  WriteLines("KLANT.DEF", lines);
  // The eleventh line counts as a success, but no index opens: the line of
  // the first is named and the configuration cannot be used.
  AnswerKey(kKeyEnter);
  EXPECT_FALSE(Read("KLANT", true));
  EXPECT_TRUE(ShownAtKeyRead(LineMessage(4, "KLANT.DEF")));
  EXPECT_EQ(indexCount, 10);
  EXPECT_EQ(indexDefs[10].fieldNumber, 99);
}

TEST_F(ConfigReaderTest, FormulaFieldLines) {
  WriteKlantTable();
  WriteLines("KLANT.DEF",
             {"@1", "2.10", "@26", "TOTAAL    ,N,10,2,BEDRAG*2,5", "KORT,C,0,3", "@11", "1,J,N"});
  Read("KLANT", true);
  ASSERT_EQ(formulaTable.fieldCount, 2);
  EXPECT_EQ(FieldName(formulaTable, 1), "TOTAAL");
  EXPECT_EQ(formulaTable.fields[1].width, 10);
  EXPECT_EQ(formulaTable.fields[1].decimals, 2);
  EXPECT_EQ(formulaTexts[1], "BEDRAG*2,5");
  EXPECT_EQ(formulaTable.fields[2].width, 1);
  EXPECT_EQ(formulaTable.fields[2].decimals, 0);
  EXPECT_EQ(formulaTexts[2], "KORT,C,0,3");  // fewer than four commas: the whole line
}

class OtherConfigurationTest : public ConfigReaderTest {};

TEST_F(OtherConfigurationTest, EntryFieldsAndPaths) {
  WriteKlantTable();
  drive().MakeHostDirectory("DATA");
  WriteFile("DATA/KLANT.DBF", DbfBytes(kKlantFields, {}));
  WriteLines("DATA/KLANT.DEF", {"@1", "2.10", "@27", "V,0:klant   ,2,Klanten van Utrecht,KLANT.CFG",
                                "F,6:LEEFTIJD,3,Leeftijd,C:\\X\\A.CFG",
                                "L,9:X,300,Laatste,\\ROOT.CFG", "D,0:,1,Vandaag,A", "X"});
  Read("C:\\DATA\\KLANT", true);
  ASSERT_EQ(otherConfigurationCount, 5);
  struct Case {
    char kind;
    int slot;
    const char* value;
    int index;
    const char* label;
    const char* path;
  } cases[] = {
      {'V', 0, "klant", 2, "Klanten van Utr", "C:\\DATA\\KLANT.CFG"},
      {'F', 6, "LEEFTIJD", 3, "Leeftijd", "C:\\X\\A.CFG"},
      {'L', 0, "X", 44, "Laatste", "\\ROOT.CFG"},
      {'D', 0, "", 1, "Vandaag", "A"},
      {'X', 0, "", 0, "", ""},
  };
  for (int i = 0; i < 5; ++i) {
    const OtherConfiguration& e = otherConfigurations[i + 1];
    const Case& c = cases[i];
    EXPECT_EQ(e.kind, c.kind) << i;
    EXPECT_EQ(e.slot, c.slot) << i;
    EXPECT_EQ(e.value, c.value) << i;
    EXPECT_EQ(e.index, c.index) << i;
    EXPECT_EQ(e.label, c.label) << i;
    EXPECT_EQ(e.path, c.path) << i;
  }
}

TEST_F(OtherConfigurationTest, ListHoldsTenEntries) {
  WriteKlantTable();
  std::vector<std::string> lines = {"@1", "2.10", "@27"};
  for (int i = 1; i <= 12; ++i)
    lines.push_back("V,0:" + std::to_string(i) + ",1,L" + std::to_string(i) + ",A.CFG");
  WriteLines("KLANT.DEF", lines);
  Read("KLANT", true);
  EXPECT_EQ(otherConfigurationCount, 10);
  EXPECT_EQ(otherConfigurations[10].value, "10");
}

TEST_F(OtherConfigurationTest, UserConfigurationEntriesReplaceThoseOfItsMain) {
  WriteKlantTable();
  WriteLines("KLANT.DEF", {"@1", "2.10", "@27", "V,0:A,1,Hoofd1,A.CFG", "V,0:B,1,Hoofd2,B.CFG"});
  WriteLines("EIGEN.CFG", {"@1", "2.10", "@2", "KLANT", "@27", "V,0:C,1,Eigen,C.CFG"});
  WriteLines("LEEG.CFG", {"@1", "2.10", "@2", "KLANT"});
  Read("EIGEN.CFG", false);
  ASSERT_EQ(otherConfigurationCount, 1);
  EXPECT_EQ(otherConfigurations[1].label, "Eigen");
  CloseTable(mainTable);
  ResetConfiguration();
  Read("LEEG.CFG", false);
  ASSERT_EQ(otherConfigurationCount, 2);
  EXPECT_EQ(otherConfigurations[2].label, "Hoofd2");
}

TEST_F(ConfigReaderTest, UserConfigurationWithAFailedMainRejectsSectionsAboveThirty) {
  WriteLines("EIGEN.CFG", {"@1", "2.10", "@2", "WEG", "@31", "%61", "7"});
  AnswerKey(kKeyEnter);  // the file layer about WEG.DEF
  AnswerKey(kKeyEnter);
  EXPECT_FALSE(Read("EIGEN.CFG", false));
  EXPECT_TRUE(ShownAtKeyRead(LineMessage(5, "EIGEN.CFG")));
}

TEST_F(ConfigReaderTest, ResetPutsTheConfigurationStateBack) {
  WriteKlantTable();
  WriteLines("KLANT.DEF",
             {"@1", "2.10", "@21", "PLAATS", "@11", "1,N,N", "@27", "V,0:A,1,A,A.CFG"});
  Read("KLANT", true);
  CloseTable(mainTable);
  ResetConfiguration();
  EXPECT_EQ(indexCount, 0);
  EXPECT_EQ(currentIndex, 1);
  EXPECT_EQ(startIndex, 1);
  EXPECT_EQ(clipboardFileField, 0);
  EXPECT_EQ(otherConfigurationCount, 0);
  EXPECT_TRUE(renewOtherConfigurations);
  EXPECT_TRUE(defDirectory.empty());
  EXPECT_EQ(formulaTable.fieldCount, 0);
}

// Whether a file is UTF-8 is decided on its whole lines; a line is cut to
// its 255 characters after that. Lines end in CR LF or in LF alone.
TEST_F(ConfigReaderTest, Utf8IsDecidedOnWholeLinesEndedEitherWay) {
  std::string frame = "\xE2\x95\x94";  // ╔ and 300 × ═
  for (int i = 0; i < 300; ++i) frame += "\xE2\x95\x90";
  const struct {
    const char* label;
    std::string first;  // the first line, before any section: then as many ë
    int letters;
    const char* end;
  } cases[] = {
      {"127 letters of two bytes", "", 127, "\r\n"},
      {"128 letters: over 255 bytes", "", 128, "\r\n"},
      {"a line cut inside a letter", "x", 600, "\r\n"},
      {"line feeds alone", "", 128, "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string first = c.first;
    for (int i = 0; i < c.letters; ++i) first += "\xC3\xAB";
    std::string bytes;
    for (const std::string& l :
         {first, std::string("@1"), std::string("2.10"), std::string("@11"), std::string("1,J,N"),
          std::string("@59"), std::string("1,1"), std::string("@60"), frame})
      bytes += l + c.end;
    ResetConfiguration();
    WriteKlantTable();
    WriteFile("KLANT.DEF", bytes);
    EXPECT_TRUE(Read("KLANT", true));
    EXPECT_EQ(console().keysRead, 0);
    ASSERT_EQ(cardLayout.backgroundRows, 1);
    EXPECT_EQ(cardLayout.BackgroundCell(1, 1).ch, 0xC9);
    EXPECT_EQ(cardLayout.BackgroundCell(80, 1).ch, 0xCD);
    CloseTable(mainTable);
    CloseCurrentIndex();
  }
}

// Lines name fields in any case: a table written by another program with
// names in lower case can be configured.
TEST_F(ConfigReaderTest, FieldNamesMatchInAnyCase) {
  WriteFile("KLANT.DBF", DbfBytes({{"naam", 'C', 20}, {"Plaats", 'C', 20}}, {}));
  WriteLines("KLANT.DEF", {"@1", "2.10", "@11", "1,J,N", "@21", "plaats", "@62", "1,1", "@63", "%1",
                           "Naam      ,0"});
  EXPECT_TRUE(Read("KLANT", true));
  EXPECT_EQ(clipboardFileField, 2);
  ASSERT_EQ(listLayout.columns.count, 1);
  EXPECT_EQ(listLayout.columns[1].fieldNumber, 1);
}

// A user configuration names its main one by a relative name: from the
// current directory as ever, else from its own directory.
TEST_F(ConfigReaderTest, RelativeMainConfigurationIsFoundBesideTheUserOne) {
  WriteFile("KAART/KLANT.DBF", DbfBytes(kKlantFields, {}));
  WriteLines("KAART/KLANT.DEF", {"@1", "2.10", "@11", "1,J,N"});
  WriteLines("KAART/EIGEN.CFG", {"@1", "2.10", "@2", "KLANT.DEF", "@27", "V,0:A,1,Eigen,A.CFG"});
  EXPECT_TRUE(Read("C:\\KAART\\EIGEN.CFG", false));
  EXPECT_EQ(console().keysRead, 0);
  EXPECT_EQ(tablePath, "C:\\KAART\\KLANT.DBF");
  EXPECT_EQ(otherConfigurationCount, 1);
}

}  // namespace
