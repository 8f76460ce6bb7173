// Output layouts and printer profiles: the header and item lines of the
// clipboard and printer layouts, the normalisation of items, the printer
// lines of sections 41-43 and the control texts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cards/memo_text.h"
#include "config/config_reader.h"
#include "config/output_layout.h"
#include "config/printer_defs.h"
#include "config/progress.h"
#include "support/cards_test.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class OutputLayoutTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    ResetProgress();
    ResetPrinterDefs();
    UseFields({{"NAAM", 'C', 20},
               {"BEDRAG", 'N', 8, 2},
               {"GROOT", 'N', 20, 1},
               {"GEBDAT", 'D', 8},
               {"LID", 'L', 1},
               {"NOTITIE", 'M', 10},
               {"KORT", 'N', 2}});
  }
  void TearDown() override {
    ResetPrinterDefs();
    CardsTest::TearDown();
  }
  // A layout of one item for line, with the attribute lines after it.
  OutputItem Item(const std::string& line,
                  const std::vector<std::pair<int, std::string>>& attributes = {}) {
    OutputLayout layout;
    StartOutputLayout(layout, "1");
    EXPECT_TRUE(OutputLine(layout, 1, line));
    for (const auto& [sub, text] : attributes) EXPECT_TRUE(OutputLine(layout, sub, text));
    return layout.items.count > 0 ? layout.items.Last() : OutputItem{};
  }
};

TEST_F(OutputLayoutTest, SectionsAddressTheClipboardAndPrinterLayouts) {
  struct Case {
    int section;
    OutputLayout* layout;
  };
  const Case cases[] = {
      {70, &cardClipboardLayout},
      {71, &cardClipboardLayout},
      {72, &listClipboardLayout},
      {73, &listClipboardLayout},
      {110, &printerDefs[1].cardLayout},
      {111, &printerDefs[1].cardLayout},
      {112, &printerDefs[1].lineLayout},
      {115, &printerDefs[1].headerLayout},
      {116, &printerDefs[1].footerLayout},
      {117, &printerDefs[1].footerLayout},
      {123, &printerDefs[2].lineLayout},
      {130, &printerDefs[3].cardLayout},
      {137, &printerDefs[3].footerLayout},
      {118, nullptr},
      {119, nullptr},
      {129, nullptr},
      {69, nullptr},
      {74, nullptr},
      {109, nullptr},
      {138, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputLayoutOfSection(c.section), c.layout) << c.section;
}

TEST_F(OutputLayoutTest, HeadersCreateAndReplaceTheLayout) {
  OutputLayout layout;
  StartOutputLayout(layout, "3");
  EXPECT_TRUE(layout.Exists());
  EXPECT_EQ(layout.items.capacity, 3);
  ASSERT_TRUE(OutputLine(layout, 1, "NAAM      ,0"));
  StartOutputLayout(layout, "0");  // ignored: the layout stays as it was
  EXPECT_EQ(layout.items.count, 1);
  StartOutputLayout(layout, "2");
  EXPECT_EQ(layout.items.capacity, 2);
  EXPECT_EQ(layout.items.count, 0);
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(OutputLayoutTest, MoreThan75ItemsAreReportedAndTheLayoutStaysEmpty) {
  OutputLayout layout;
  StartOutputLayout(layout, "3");
  AnswerMessages();
  StartOutputLayout(layout, "76");
  EXPECT_THAT(messages, ElementsAre("Veldnummer 76 buiten bereik."));
  EXPECT_FALSE(layout.Exists());
  EXPECT_FALSE(OutputLine(layout, 1, "NAAM      ,0"));

  // The 76th item of a layout that grew past its count.
  StartOutputLayout(layout, "1");
  for (int i = 1; i <= 75; ++i) ASSERT_TRUE(OutputLine(layout, 1, "NAAM      ,0"));
  AnswerMessages();
  EXPECT_TRUE(OutputLine(layout, 1, "NAAM      ,0"));
  EXPECT_EQ(layout.items.count, 75);
  EXPECT_THAT(messages,
              ElementsAre("Veldnummer 76 buiten bereik.", "Veldnummer 76 buiten bereik."));
}

TEST_F(OutputLayoutTest, LinesWithoutLayoutOrItemAreRejected) {
  OutputLayout layout;
  EXPECT_FALSE(OutputLine(layout, 1, "NAAM      ,0"));
  EXPECT_FALSE(OutputLine(layout, 3, "5"));
  StartOutputLayout(layout, "2");
  for (int sub : {3, 4, 5, 6, 99, 199, 255, 7}) EXPECT_FALSE(OutputLine(layout, sub, "1")) << sub;
  EXPECT_TRUE(OutputLine(layout, 1, "NAAM      ,0"));
  for (int sub : {3, 7, 42}) EXPECT_TRUE(OutputLine(layout, sub, "1")) << sub;
}

TEST_F(OutputLayoutTest, ItemsTakeTheirFieldAndAlignFromTheSecondOn) {
  OutputLayout layout;
  StartOutputLayout(layout, "1");
  ASSERT_TRUE(OutputLine(layout, 1, "naam      ,0"));
  ASSERT_TRUE(OutputLine(layout, 1, "BEDRAG    ,6"));  // slot 6 has no such formula field
  ASSERT_TRUE(OutputLine(layout, 1, "BEDRAG    ,3"));  // any other slot is the main table
  ASSERT_TRUE(OutputLine(layout, 1, "ONBEKEND  ,0"));
  ASSERT_EQ(layout.items.count, 4);
  const OutputItem& naam = layout.items[1];
  EXPECT_EQ(naam.fieldNumber, 1);
  EXPECT_EQ(naam.recordOffset, 1);
  EXPECT_EQ(naam.recordWidth, 20);
  EXPECT_EQ(naam.width, 20);
  EXPECT_EQ(naam.kind, 'C');
  EXPECT_FALSE(naam.align);
  EXPECT_FALSE(naam.leaveOutWhenEmpty);
  EXPECT_FALSE(naam.textBefore.has_value());
  EXPECT_FALSE(naam.textAfter.has_value());
  EXPECT_EQ(layout.items[2].slot, 6);
  EXPECT_EQ(layout.items[2].fieldNumber, 0);
  const OutputItem& bedrag = layout.items[3];
  EXPECT_EQ(bedrag.slot, 0);
  EXPECT_EQ(bedrag.fieldNumber, 2);
  EXPECT_EQ(bedrag.recordOffset, 21);
  EXPECT_EQ(bedrag.decimals, 2);
  EXPECT_TRUE(bedrag.align);
  EXPECT_EQ(layout.items[4].fieldNumber, 0);  // not found: the deletion flag
  EXPECT_EQ(layout.items[4].width, 1);
}

TEST_F(OutputLayoutTest, ItemsOfEachKindAreNormalised) {
  struct Case {
    const char* line;
    std::vector<std::pair<int, std::string>> attributes;
    char kind;
    int width, decimals, recordWidth;
  };
  const Case cases[] = {
      {"NAAM      ,0", {}, 'C', 20, 0, 20},
      {"NAAM      ,0", {{3, "30"}}, 'C', 30, 0, 20},             // kept until normalised again
      {"NAAM      ,0", {{3, "30"}, {255, ""}}, 'C', 20, 0, 20},  // no wider than the record
      {"NAAM      ,0", {{3, "5"}}, 'C', 5, 0, 20},
      {"NAAM      ,0", {{3, "0"}}, 'C', 0, 0, 20},  // width 0: texts only
      {"BEDRAG    ,0", {}, 'N', 8, 2, 8},
      {"BEDRAG    ,0", {{3, "5"}, {4, "4"}, {255, ""}}, 'N', 5, 3, 8},
      {"GROOT     ,0", {}, 'N', 14, 1, 20},                   // at most 14
      {"KORT      ,0", {{4, "1"}, {255, ""}}, 'N', 2, 0, 2},  // below 3: no decimals
      {"GEBDAT    ,0", {}, 'D', 8, 0, 8},
      {"GEBDAT    ,0", {{3, "10"}, {4, "0"}, {255, ""}}, 'D', 10, 0, 8},
      {"GEBDAT    ,0", {{4, "1"}, {255, ""}}, 'D', 11, 3, 8},  // form 1 becomes 3
      {"GEBDAT    ,0", {{3, "20"}, {4, "5"}, {255, ""}}, 'D', 15, 5, 8},
      {"GEBDAT    ,0", {{4, "12"}, {255, ""}}, 'D', 18, 10, 8},  // form at most 10
      {"LID       ,0", {}, 'L', 3, 0, 1},
      {"LID       ,0", {{3, "9"}, {255, ""}}, 'L', 3, 0, 1},
      {"NOTITIE   ,0", {}, 'M', 50, 0, 10},
      {"NOTITIE   ,0", {{3, "90"}, {4, "3"}, {255, ""}}, 'M', 80, 3, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " with " + std::to_string(c.attributes.size()) +
                 " attributes");
    OutputItem item = Item(c.line, c.attributes);
    EXPECT_EQ(item.kind, c.kind);
    EXPECT_EQ(item.width, c.width);
    EXPECT_EQ(item.decimals, c.decimals);
    EXPECT_EQ(item.recordWidth, c.recordWidth);
  }
  EXPECT_NE(MemoBuffer(), nullptr);  // a memo item makes the memo buffer
}

TEST_F(OutputLayoutTest, FlagsAndTextsOfTheLastItem) {
  OutputItem item = Item(
      "NAAM      ,0", {{5, "j"}, {6, "Yes"}, {99, "Naam:"}, {99, ""}, {99, "  derde "}, {199, ""}});
  EXPECT_TRUE(item.align);
  EXPECT_TRUE(item.leaveOutWhenEmpty);
  EXPECT_EQ(item.textBefore, "Naam:\r\n\r\n  derde ");
  EXPECT_EQ(item.textAfter, "");  // an empty line is a text
  item = Item("NAAM      ,0", {{5, "nee"}, {6, "x"}, {199, "\r"}, {199, "b"}});
  EXPECT_FALSE(item.align);
  EXPECT_FALSE(item.leaveOutWhenEmpty);
  EXPECT_EQ(item.textAfter, "\r\r\nb");
  // Texts keep at most 255 characters.
  item = Item("NAAM      ,0", {{99, std::string(200, 'a')}, {99, std::string(200, 'b')}});
  EXPECT_EQ(item.textBefore->size(), 255u);
  EXPECT_EQ(item.textBefore->substr(198, 5), "aa\r\nb");
}

TEST_F(OutputLayoutTest, HeadersWriteThePrinterProgressOncePerPass) {
  OutputLayout layout;
  ++readingPass;
  StartOutputLayout(layout, "2");
  StartOutputLayout(layout, "0");  // ignored, no progress
  StartOutputLayout(cardClipboardLayout, "1");
  StartOutputLayout(printerDefs[2].footerLayout, "1");
  EXPECT_EQ(console().RowTrimmed(9), "   Inlezen printers..");
  ++readingPass;
  StartOutputLayout(layout, "1");
  EXPECT_EQ(console().RowTrimmed(10), "   Inlezen printers");
}

TEST_F(OutputLayoutTest, ControlTextsDecodeTheirCodes) {
  struct Case {
    std::string line;
    std::string text;
  };
  const Case cases[] = {
      {"<27>E<27>&l1O",
       "\x1B"
       "E\x1B&l1O"},
      {"<300>A", "A"},
      {"<A", "A"},
      {"<<65>", "A"},
      {"<x>A<>", "A"},
      {"<0><255>", std::string("\0\xFF", 2)},
      {"<-1>A>", "A>"},
      {"geen codes", "geen codes"},
      {std::string(50, 'x'), std::string(40, 'x')},  // at most 40
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeControlText(c.line), c.text) << c.line;
}

TEST_F(OutputLayoutTest, PrinterLinesSetTheFieldsOfTheirProfile) {
  PrinterLine(2, 11, "Laserprinter op de tweede verdieping");
  PrinterLine(2, 12, "c:\\uitvoer\\lijst.txt");
  PrinterLine(2, 13, "<27>E");
  PrinterLine(2, 14, "<12>" + std::string(30, 'p'));
  PrinterLine(2, 15, "<27>E einde");
  PrinterLine(2, 16, "72");
  PrinterLine(2, 17, "genegeerd");
  const PrinterDef& p = printerDefs[2];
  EXPECT_EQ(p.name, "Laserprinter op de tweede");
  EXPECT_EQ(p.device, "c:\\uitvoer\\lijs");
  EXPECT_EQ(p.startText,
            "\x1B"
            "E");
  EXPECT_EQ(p.pageText, "\f" + std::string(24, 'p'));
  EXPECT_EQ(p.endText,
            "\x1B"
            "E einde");
  EXPECT_EQ(p.pageLength, 72);
  EXPECT_EQ(printerDefs[1].name, "-");
  EXPECT_EQ(printerDefs[3].pageLength, 60);

  struct Case {
    const char* line;
    int pageLength;
  } lengths[] = {{"0", 0}, {"geen", 60}, {"66 regels", 66}, {"300", 44}};
  for (const Case& c : lengths) {
    PrinterLine(3, 16, c.line);
    EXPECT_EQ(printerDefs[3].pageLength, c.pageLength) << c.line;
  }
}

TEST_F(OutputLayoutTest, NamingTheDeviceAgainStartsTheControlTextsAfresh) {
  PrinterLine(1, 13, "<27>E");
  PrinterLine(1, 16, "0");
  PrinterLine(1, 12, "LPT1");  // the first device keeps what came before
  EXPECT_EQ(printerDefs[1].startText,
            "\x1B"
            "E");
  EXPECT_EQ(printerDefs[1].pageLength, 0);
  PrinterLine(1, 14, "<12>");
  PrinterLine(1, 15, "x");
  StartOutputLayout(printerDefs[1].lineLayout, "1");
  PrinterLine(1, 12, "LPT2");
  EXPECT_EQ(printerDefs[1].device, "LPT2");
  EXPECT_EQ(printerDefs[1].startText, "");
  EXPECT_EQ(printerDefs[1].pageText, "");
  EXPECT_EQ(printerDefs[1].endText, "");
  EXPECT_EQ(printerDefs[1].pageLength, 60);
  EXPECT_TRUE(printerDefs[1].lineLayout.Exists());  // the layouts stay
}

TEST_F(OutputLayoutTest, ResetGivesDefaultProfilesAndEmptyLayouts) {
  PrinterLine(3, 11, "Matrix");
  PrinterLine(3, 16, "12");
  StartOutputLayout(printerDefs[3].headerLayout, "2");
  StartOutputLayout(listClipboardLayout, "2");
  ResetPrinterDefs();
  EXPECT_EQ(printerDefs[3].name, "-");
  EXPECT_EQ(printerDefs[3].pageLength, 60);
  EXPECT_FALSE(printerDefs[3].headerLayout.Exists());
  EXPECT_FALSE(listClipboardLayout.Exists());
}

}  // namespace
