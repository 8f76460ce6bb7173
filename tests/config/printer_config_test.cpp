// Printer profiles and output layouts read from configuration files: a main
// configuration's sections 41-43, 70-73 and 110-137, a user configuration
// that names a device again or leaves a layout alone, the progress lines,
// and rejected layout lines.

#include <gtest/gtest.h>

#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/output_layout.h"
#include "config/printer_defs.h"
#include "screen/key_codes.h"
#include "support/card_file.h"
#include "table/table.h"

namespace {

const std::vector<TestField> kFields = {
    {"NAAM", 'C', 20}, {"PLAATS", 'C', 15}, {"BEDRAG", 'N', 8, 2}};

class PrinterConfigTest : public CardFileTest {
 protected:
  void SetUp() override {
    CardFileTest::SetUp();
    WriteFile("KLANT.DBF", DbfBytes(kFields, {{{"Jansen", "Utrecht", "12.50"}}}));
  }
  void TearDown() override {
    CloseCurrentIndex();
    CloseTable(mainTable);
    ResetConfiguration();
    CardFileTest::TearDown();
  }
  // KLANT.DEF: version, one index over NAAM, then lines.
  void WriteMain(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {"@1", "2.10", "@11", "1,J,N"};
    all.insert(all.end(), lines.begin(), lines.end());
    WriteLines("KLANT.DEF", all);
  }
  bool Read(const std::string& file, bool isMain) {
    std::string name = file;
    return ReadConfiguration(name, isMain, true);
  }
};

TEST_F(PrinterConfigTest, MainConfigurationFillsProfilesAndLayouts) {
  WriteMain({"@41",
             "%11",
             "Laser",
             "%12",
             "lpt2",
             "%13",
             "<27>E",
             "%14",
             "<27>&l1O",
             "%15",
             "<12>",
             "%16",
             "66",
             "@43",
             "%11",
             "Bestand",
             "%12",
             "PRN.TXT",
             "@70",
             "2",
             "@71",
             "%1",
             "NAAM      ,0",
             "%199",
             "",
             "%199",
             "",
             "%1",
             "PLAATS    ,0",
             "@72",
             "1",
             "@73",
             "%1",
             "PLAATS    ,0",
             "@110",
             "1",
             "@111",
             "%1",
             "NAAM      ,0",
             "%3",
             "10",
             "@116",
             "1",
             "@117",
             "%1",
             "BEDRAG    ,0",
             "@136",
             "1",
             "@137",
             "%1",
             "BEDRAG    ,0",
             "%99",
             "Totaal: ",
             "@118",
             "1",
             "@119",
             "%1",
             "NAAM      ,0"});  // unused sections
  ASSERT_TRUE(Read("C:\\KLANT.DEF", true));
  const PrinterDef& laser = printerDefs[1];
  EXPECT_EQ(laser.name, "Laser");
  EXPECT_EQ(laser.device, "lpt2");
  EXPECT_EQ(laser.startText,
            "\x1B"
            "E");
  EXPECT_EQ(laser.pageText, "\x1B&l1O");
  EXPECT_EQ(laser.endText, "\f");
  EXPECT_EQ(laser.pageLength, 66);
  EXPECT_EQ(printerDefs[2].name, "-");
  EXPECT_EQ(printerDefs[3].device, "PRN.TXT");
  EXPECT_EQ(printerDefs[3].pageLength, 60);

  ASSERT_EQ(cardClipboardLayout.items.count, 2);
  EXPECT_EQ(cardClipboardLayout.items[1].textAfter, "\r\n");
  EXPECT_EQ(cardClipboardLayout.items[2].fieldNumber, 2);
  ASSERT_EQ(listClipboardLayout.items.count, 1);
  ASSERT_EQ(laser.cardLayout.items.count, 1);
  EXPECT_EQ(laser.cardLayout.items[1].width, 10);
  ASSERT_EQ(laser.footerLayout.items.count, 1);
  EXPECT_EQ(laser.footerLayout.items[1].kind, 'N');
  EXPECT_FALSE(laser.lineLayout.Exists());
  ASSERT_EQ(printerDefs[3].footerLayout.items.count, 1);
  EXPECT_EQ(printerDefs[3].footerLayout.items[1].textBefore, "Totaal: ");
  EXPECT_FALSE(printerDefs[2].cardLayout.Exists());

  // One progress line for the first header, a dot for each of the other four.
  EXPECT_EQ(console().Text(3, 11, 22), " Inlezen printers.... ");
}

TEST_F(PrinterConfigTest, UserConfigurationNamesADeviceAgainAndKeepsLayouts) {
  WriteMain({"@41", "%11", "Laser", "%12", "LPT1", "%13", "<27>E", "%16", "0", "@42", "%12", "LPT2",
             "%13", "<27>E", "@116", "1", "@117", "%1", "BEDRAG    ,0"});
  WriteLines("KLANT.CFG", {"@1", "2.10", "@2", "KLANT", "@41", "%12", "LPT3", "@42", "%12", "LPT1",
                           "%13", "<27>(s3B", "@116", "0", "@72", "1"});
  ASSERT_TRUE(Read("C:\\KLANT.CFG", false));
  EXPECT_EQ(printerDefs[1].name, "Laser");
  EXPECT_EQ(printerDefs[1].device, "LPT3");
  EXPECT_EQ(printerDefs[1].startText, "");
  EXPECT_EQ(printerDefs[1].pageLength, 60);
  EXPECT_EQ(printerDefs[2].startText, "\x1B(s3B");
  EXPECT_EQ(printerDefs[1].footerLayout.items.count, 1);  // 116 with 0 leaves it
  EXPECT_TRUE(listClipboardLayout.Exists());

  // The main configuration's header wrote its progress line; the user
  // configuration's own header starts a new one after it.
  int mainLine = 0, userLine = 0;
  for (int row = 9; row <= 17; ++row) {
    std::string text = console().Row(row);
    if (text.find(" Inlezen printers") == std::string::npos) continue;
    (mainLine == 0 ? mainLine : userLine) = row;
  }
  EXPECT_NE(mainLine, 0);
  EXPECT_GT(userLine, mainLine);
  EXPECT_TRUE(console().Row(userLine - 1).find("Gebruikers gegevens uit C:\\KLANT.CFG:") !=
              std::string::npos);
}

TEST_F(PrinterConfigTest, LayoutLinesWithoutTheirHeaderOrItemAreRejected) {
  struct Case {
    std::vector<std::string> lines;
    int badLine;  // counted from 1, the five lines of WriteMain's start included
  } cases[] = {
      {{"@113", "%1", "NAAM      ,0"}, 7},
      {{"@70", "1", "@71", "%3", "10"}, 9},
      {{"@72", "80", "@73", "%1", "NAAM      ,0"}, 9},  // 80 items: reported, no layout
      {{"@137", "%99", "Totaal"}, 7},
  };
  for (const Case& c : cases) {
    ResetConfiguration();
    WriteMain(c.lines);
    if (c.lines[1] == "80") AnswerKey(kKeyEnter);
    AnswerKey(kKeyEnter);
    EXPECT_FALSE(Read("C:\\KLANT.DEF", true)) << c.badLine;
    EXPECT_TRUE(ShownAtKeyRead("Regel " + std::to_string(c.badLine) +
                               " van het configuratiebestand C:\\KLANT.DEF is onjuist."))
        << c.badLine;
    EXPECT_EQ(AnswersLeft(), 0u);
    CloseCurrentIndex();
    CloseTable(mainTable);
  }
  EXPECT_TRUE(ShownAtKeyRead("Veldnummer 80 buiten bereik."));
}

TEST_F(PrinterConfigTest, PrinterSectionsNeedAUsableIndexFirst) {
  WriteLines("KLANT.DEF", {"@1", "2.10", "@41", "%11", "Laser"});
  AnswerKey(kKeyEnter);
  EXPECT_FALSE(Read("C:\\KLANT.DEF", true));
  EXPECT_TRUE(ShownAtKeyRead("Regel 3 van het configuratiebestand C:\\KLANT.DEF is onjuist."));
  EXPECT_EQ(printerDefs[1].name, "-");
}

}  // namespace
