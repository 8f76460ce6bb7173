// A card as text through an output layout: columns kept by padding, items
// left out when empty, memo items in a fixed number of lines, the control-D
// codes, running totals, a printer that fails, and the clipboard.

#include "cards/card_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "cards/calendar.h"
#include "cards/table_slots.h"
#include "config/output_layout.h"
#include "dos/io_result.h"
#include "dos/text_file.h"
#include "host/clock.h"
#include "host/seam.h"
#include "support/cards_test.h"
#include "support/clipboard_shell.h"
#include "support/fault_fs.h"
#include "support/temp_drive.h"

namespace {

using ::testing::ElementsAre;

using Attributes = std::vector<std::pair<int, std::string>>;

struct ItemLines {
  std::string field;  // a field name of the main table
  Attributes attributes{};
};

// The sub-number lines that give an item a text: one line per line of text.
void AddText(Attributes& attributes, int sub, const std::string& text) {
  size_t start = 0;
  for (;;) {
    size_t end = text.find("\r\n", start);
    attributes.push_back(
        {sub, text.substr(start, end == std::string::npos ? std::string::npos : end - start)});
    if (end == std::string::npos) break;
    start = end + 2;
  }
}
Attributes Before(const std::string& text, Attributes more = {}) {
  AddText(more, 99, text);
  return more;
}
Attributes After(const std::string& text, Attributes more = {}) {
  AddText(more, 199, text);
  return more;
}
Attributes With(std::initializer_list<Attributes> parts) {
  Attributes all;
  for (const Attributes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class CardTextTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    ResetIoResult();
    pageNumber = 1;
    UseFields({{"NAAM", 'C', 20},
               {"ADRES", 'C', 25},
               {"PLAATS", 'C', 15},
               {"LAND", 'C', 12},
               {"BEDRAG", 'N', 8, 2},
               {"GEBDAT", 'D', 8}});
    Put("NAAM", "Jansen");
    Put("PLAATS", "Utrecht");
    Put("LAND", "Nederland");
    Put("BEDRAG", "   12.50");
    Put("GEBDAT", "19700101");
  }
  void TearDown() override {
    for (OutputLayout& layout : layouts_) FreeOutputLayout(layout);
    CardsTest::TearDown();
  }

  // A layout read from its lines: the header, then each item and its attributes.
  OutputLayout& Layout(const std::vector<ItemLines>& items) {
    OutputLayout& layout = layouts_.emplace_back();
    StartOutputLayout(layout, std::to_string(items.size()));
    for (const ItemLines& item : items) {
      std::string name = item.field;
      name.resize(10, ' ');
      EXPECT_TRUE(OutputLine(layout, 1, name + ",0"));
      for (const auto& [sub, text] : item.attributes) EXPECT_TRUE(OutputLine(layout, sub, text));
    }
    return layout;
  }

  // Prints the current card through layout into a file; lines gets the result.
  std::string Print(const OutputLayout& layout, int* lines = nullptr,
                    const ColumnTotals& totals = ColumnTotals(), bool useTotals = false) {
    TextFile file;
    EXPECT_TRUE(CreateTextFile(file, "C:\\UIT.TXT"));
    int written = PrintCardText(layout, totals, file, useTotals);
    if (lines != nullptr) *lines = written;
    EXPECT_TRUE(CloseTextFile(file));
    return drive.ReadHostFile("UIT.TXT");
  }

  TempDrive drive;
  std::deque<OutputLayout> layouts_;
};

TEST_F(CardTextTest, AlignedItemsArePaddedToTheirColumn) {
  const OutputLayout& layout = Layout({{"NAAM", {{5, "N"}}}, {"PLAATS", Before(", ")}});
  int lines = -1;
  EXPECT_EQ(Print(layout, &lines), "Jansen" + std::string(14, ' ') + ", Utrecht");
  EXPECT_EQ(lines, 0);

  // Without align the values follow each other; a value is written trimmed.
  const OutputLayout& loose =
      Layout({{"NAAM"}, {"PLAATS", {{5, "N"}}}, {"LAND", Before("|", {{5, "N"}})}});
  EXPECT_EQ(Print(loose), "JansenUtrecht|Nederland");
}

// A stored value that holds line ends moves the written position as the
// printer's head moves: the next aligned item is padded from the column
// behind the last carriage return (or from the columns without one), with
// the line ends anywhere in the value, also beyond its first eight
// characters and across a block of eight.
TEST_F(CardTextTest, LineEndsInsideAValueMoveThePaddingOfTheNextItem) {
  struct Case {
    std::string adres;
    int blanks;
    int lines;
  } cases[] = {
      {"Dorpsstraat 1\r\nBus 2", 20, 1}, {"ABCDEFG\r\nHIJ", 22, 1},
      {"Kerkweg 12\rB", 24, 0},          {"Laan\n van de Vrede 100", 4, 1},
      {"Heerenstraat 100 a\nb", 6, 1},   {"Weg\r\n2\r\n3\r\nvier en vijf", 13, 3},
      {"Ringweg 1234567890 Oost", 2, 0},
  };
  const OutputLayout& layout = Layout({{"ADRES", {{5, "N"}}}, {"PLAATS", Before("|")}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adres);
    Put("ADRES", c.adres);
    int lines = -1;
    EXPECT_EQ(Print(layout, &lines), c.adres + std::string(c.blanks, ' ') + "|Utrecht");
    EXPECT_EQ(lines, c.lines);
  }
}

// Characters below 33 after the last one shown are not written, and line
// ends or other control characters among them move nothing: the next
// aligned item is padded from the column behind what was shown.
TEST_F(CardTextTest, ControlCharactersAfterTheValueShownMoveNothing) {
  struct Case {
    std::string adres;
    std::string shown;
  } cases[] = {
      {"Markt 3\r\n", "Markt 3"},
      {"Ab\n", "Ab"},
      {"Plein 1\x01\x02   \t", "Plein 1"},
      {"Dorpsstraat 100 bis\r", "Dorpsstraat 100 bis"},
      {"Stationsweg 12 achter\r\n\r", "Stationsweg 12 achter"},
  };
  const OutputLayout& layout = Layout({{"ADRES", {{5, "N"}}}, {"PLAATS", Before("|")}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Put("ADRES", c.adres);
    int lines = -1;
    EXPECT_EQ(Print(layout, &lines), c.shown + std::string(25 - c.shown.size(), ' ') + "|Utrecht");
    EXPECT_EQ(lines, 0);
  }
}

TEST_F(CardTextTest, ALabelKeepsItsLinesWhenAnItemIsLeftOut) {
  struct Case {
    std::string adres;
    bool leaveOut;
    std::string text;
  } cases[] = {
      {"", true, "Jansen\r\nUtrecht\r\nNederland\r\n\r\n"},
      {"", false, "Jansen\r\n\r\nUtrecht\r\nNederland\r\n"},
      {"Dorpsstraat 1", true, "Jansen\r\nDorpsstraat 1\r\nUtrecht\r\nNederland\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Put("ADRES", c.adres);
    const OutputLayout& label = Layout({{"NAAM", After("\r\n")},
                                        {"ADRES", After("\r\n", {{6, c.leaveOut ? "J" : "N"}})},
                                        {"PLAATS", After("\r\n")},
                                        {"LAND", After("\r\n")}});
    int lines = 0;
    EXPECT_EQ(Print(label, &lines), c.text);
    EXPECT_EQ(lines, 4);
  }
}

TEST_F(CardTextTest, AnItemLeftOutStillMovesTheItemsAfterIt) {
  Put("NAAM", "");
  const OutputLayout& layout =
      Layout({{"NAAM", Before("Naam: ", {{6, "J"}})}, {"PLAATS", Before("te ")}});
  // "Naam: " and the 20 columns of NAAM are skipped over, not written.
  EXPECT_EQ(Print(layout), std::string(26, ' ') + "te Utrecht");
}

TEST_F(CardTextTest, AWidthOfZeroWritesTheTextsButNeverTheValue) {
  const OutputLayout& layout =
      Layout({{"NAAM", With({Before("<"), After(">"), {{3, "0"}}})}, {"PLAATS"}});
  EXPECT_EQ(Print(layout), "<>Utrecht");
}

TEST_F(CardTextTest, ValuesShowInTheirKindAndForm) {
  const OutputLayout& layout =
      Layout({{"BEDRAG", {{3, "6"}, {4, "1"}, {255, ""}}},
              {"GEBDAT", Before("|", {{4, "0"}, {3, "10"}, {255, ""}, {5, "N"}})},
              {"GEBDAT", Before("|", {{4, "5"}, {3, "20"}, {255, ""}, {5, "N"}})},
              {"NAAM", Before("|", {{3, "3"}, {5, "N"}})}});
  EXPECT_EQ(Print(layout), "  12.5|01-01-1970|dond 01-01-1970|Jan");
}

TEST_F(CardTextTest, ACardThatCannotBeReadGivesNothing) {
  OutputLayout none;  // never started: no slot table
  int lines = -1;
  EXPECT_EQ(Print(none, &lines), "");
  EXPECT_EQ(lines, 0);

  const OutputLayout& layout = Layout({{"NAAM", After("\r\n")}});
  currentRecord = 7;
  AnswerMessages();
  EXPECT_EQ(Print(layout, &lines), "");
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Kaart 7 van"), std::string::npos) << messages[0];
}

TEST_F(CardTextTest, ControlDCodesAreReplacedWhenWritten) {
  host::Scoped<host::FixedClock> clock(host::DateTime{
      .year = 1990, .month = 10, .day = 24, .dayOfWeek = 3, .hour = 9, .minute = 5, .second = 3});
  InitTimeTexts();
  pageNumber = 3;
  struct Case {
    std::string text;
    std::string result;
  } cases[] = {
      {"Pagina \x04"
       "0",
       "Pagina 3"},
      {"\x04"
       "1",
       "24-10-90"},
      {"\x04"
       "2",
       "24-10-1990"},
      {"\x04"
       "3",
       "24 oktober 1990"},
      {"\x04"
       "4",
       "woensdag"},
      {"om \x04"
       "5 uur",
       "om 09:05 uur"},
      {"\x04"
       "6",
       "09:05:03"},
      {"[\x04"
       "7]",
       "[]"},
      {"[\x04"
       "9]",
       "[]"},  // no network connection: no user name
      {"\x04"
       "0/\x04"
       "0\x04",
       "3/3"},
      {"\x04"
       "\x04"
       "0",
       "0"},  // the code after a 4 is the next character, here a 4
  };
  for (const Case& c : cases) EXPECT_EQ(SubstituteCodes(c.text), c.result) << c.text;
  EXPECT_EQ(SubstituteCodes(std::nullopt), "");
  EXPECT_EQ(SubstituteCodes(std::string(250, 'x') + "\x04"
                                                    "3")
                .size(),
            255u);

  const OutputLayout& layout = Layout({{"NAAM", With({Before("Pagina \x04"
                                                             "0 "),
                                                      After(" \x04"
                                                            "5\r\n")})}});
  EXPECT_EQ(Print(layout), "Pagina 3 Jansen 09:05\r\n");
}

TEST_F(CardTextTest, FooterTotalsSumTheNumericItems) {
  const OutputLayout& footer = Layout({{"NAAM", Before("Totaal ")},
                                       {"BEDRAG", Before(": ")},
                                       {"BEDRAG", {{3, "6"}, {4, "1"}, {255, ""}}}});
  ColumnTotals totals;
  StartTotals(totals, footer);
  ASSERT_EQ(totals.count, 2);
  EXPECT_EQ(totals.entries[0].fieldNumber, 5);
  for (const char* value : {"   12.50", "    7.25", "1,5", "", "  abc", "  -1.75"}) {
    Put("BEDRAG", value);
    AddCardToTotals(totals);
  }
  EXPECT_DOUBLE_EQ(totals.entries[0].sum, 18.0);
  Put("BEDRAG", "    3.00");
  // With totals the numeric items show the sum in their width and decimals;
  // the other items show the card.
  EXPECT_EQ(Print(footer, nullptr, totals, true),
            "Totaal Jansen" + std::string(14, ' ') + ":    18.00  18.0");
  EXPECT_EQ(Print(footer, nullptr, totals, false),
            "Totaal Jansen" + std::string(14, ' ') + ":     3.00   3.0");
  FreeTotals(totals);
  EXPECT_EQ(totals.count, 0);
  EXPECT_TRUE(totals.entries.empty());

  StartTotals(totals, Layout({{"NAAM"}, {"PLAATS"}}));
  EXPECT_EQ(totals.count, 0);
}

// A value held as asterisks is a number too wide to be written: a total
// that takes it in cannot be written either and is printed as asterisks, in
// the field's width and in any other, for the rest of the run.
TEST_F(CardTextTest, ATotalOverAValueTooWideIsAsterisks) {
  const OutputLayout& footer =
      Layout({{"BEDRAG", {}}, {"BEDRAG", {{3, "6"}, {4, "1"}, {255, ""}}}});
  const struct {
    std::vector<const char*> values;
    const char* total;   // in the field's width
    const char* narrow;  // in 6 with 1 decimal
  } cases[] = {
      {{"   12.50", "    7.25"}, "   19.75", "  19.8"},
      {{"   12.50", "********", "    7.25"}, "********", "******"},
      {{"********"}, "********", "******"},
      {{"  ****  ", "    1.00"}, "********", "******"},
      {{"   12.50", "  1*2.00"}, "   12.50", "  12.5"},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const char* value : c.values) trace += std::string("[") + value + "]";
    SCOPED_TRACE(trace);
    ColumnTotals totals;
    StartTotals(totals, footer);
    for (const char* value : c.values) {
      Put("BEDRAG", value);
      AddCardToTotals(totals);
    }
    EXPECT_EQ(Print(footer, nullptr, totals, true), std::string(c.total) + c.narrow);
  }
}

// A total reads its field in the record: a record that ends inside the
// field adds what it holds of it (blanks after it), one that ends before
// the field adds 0, as the field's text gives it.
TEST_F(CardTextTest, TotalsOfARecordCutShortAddWhatItHolds) {
  const OutputLayout& footer = Layout({{"BEDRAG"}});
  const std::string record = table.recordBuffer;
  const size_t offset = table.fields[5].offset;
  const struct {
    size_t cut;
    double sum;
  } cases[] = {{record.size(), 1234.5},
               {offset + 8, 1234.5},
               {offset + 6, 1234},
               {offset + 3, 12},
               {offset + 2, 1},
               {offset, 0},
               {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    table.recordBuffer = record;
    Put("BEDRAG", " 1234.50");
    table.recordBuffer.resize(c.cut);
    ColumnTotals totals;
    StartTotals(totals, footer);
    AddCardToTotals(totals);
    EXPECT_EQ(totals.entries[0].sum, c.sum);
  }
  table.recordBuffer = record;
}

// Each value is added as the double nearest to its decimal text, as
// strtod reads it: numbers of up to 15 digits are read without it, longer
// ones, exponents and 22 or more decimals through it.
TEST_F(CardTextTest, TotalsAddTheNearestDoubleOfEachValue) {
  UseFields({{"BEDRAG", 'N', 26, 4}});
  const OutputLayout& footer = Layout({{"BEDRAG"}});
  std::vector<std::string> values = {"999999999999999",
                                     "9999999999999999",
                                     "0.1",
                                     "-0.0",
                                     "+.5",
                                     "5.",
                                     "1.5e3",
                                     "123456789012.345",
                                     "-7.77",
                                     "0.3",
                                     ".07",
                                     "0.0000000000000000000001",
                                     "0.00000000000000000000001",
                                     "12345678901234.5",
                                     "1234567890123.456",
                                     "4503599627370497"};
  uint32_t state = 12345;
  auto next = [&state](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  for (int k = 0; k < 20000; ++k) {
    int digits = 1 + static_cast<int>(next(16));
    int decimals = static_cast<int>(next(static_cast<uint32_t>(digits) + 1));
    std::string text = next(3) == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == digits - decimals) text += '.';
      text += static_cast<char>('0' + next(10));
    }
    values.push_back(text);
  }
  for (const std::string& value : values) {
    ColumnTotals totals;
    StartTotals(totals, footer);
    ASSERT_EQ(totals.count, 1);
    Put("BEDRAG", value);
    AddCardToTotals(totals);
    ASSERT_EQ(totals.entries[0].sum, 0.0 + std::strtod(value.c_str(), nullptr)) << value;
  }
}

TEST_F(CardTextTest, APrinterThatFailsEndsTheCard) {
  ::setenv("NOLK_LPT2", drive.HostPath("lpt2.out").c_str(), 1);
  const OutputLayout& layout = Layout({{"NAAM", With({Before("A:"), After("\r\n")})},
                                       {"PLAATS", With({Before("B:"), After("\r\n")})},
                                       {"LAND", After("\r\n")}});
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  TextFile printer;
  ASSERT_TRUE(CreateTextFile(printer, "LPT2"));
  faults.FailAfter(3, FsOp::kWrite, "LPT2", 160,
                   kAlways);  // "A:", "Jansen" and the line end go through
  console().PushKey('A');     // Afbreken
  EXPECT_EQ(PrintCardText(layout, ColumnTotals(), printer, false), 1);
  EXPECT_EQ(faults.Calls(FsOp::kWrite, "LPT2"), 4);  // nothing more was tried
  faults.Clear();
  CloseTextFile(printer);
  ::unsetenv("NOLK_LPT2");
  EXPECT_EQ(drive.ReadHostFile("lpt2.out"), "A:Jansen\r\n");
}

TEST_F(CardTextTest, TheClipboardGetsTheCardAtItsEnd) {
  ClipboardShell shell(drive.HostPath("shell"));
  shell.SetContents("oud\r\n");
  CopyCardToClipboard(Layout({{"NAAM", After("\r\n")}, {"PLAATS", After("\r\n")}}));
  EXPECT_EQ(shell.Contents(), "oud\r\nJansen\r\nUtrecht\r\n");
}

// The clipboard gets every piece as it comes, a file the card at its end:
// the same text.
TEST_F(CardTextTest, TheClipboardGetsTheSameTextAsThePrinter) {
  // Ten empty addresses left out: PLAATS is padded to column 271, a gap of
  // more than one clipboard write can carry.
  std::vector<ItemLines> items = {{"NAAM", {{5, "N"}}}};
  for (int i = 0; i < 10; ++i) items.push_back({"ADRES", {{6, "J"}}});
  items.push_back({"PLAATS", After("\r\n")});
  struct Case {
    const char* name;
    std::vector<ItemLines> items;
    std::string adres;
  } cases[] = {
      {"wide gap", items, ""},
      {"label",
       {{"NAAM", After("\r\n")}, {"ADRES", After("\r\n", {{6, "J"}})}, {"PLAATS", After("\r\n")}},
       ""},
      {"line ends in a value",
       {{"ADRES", {{5, "N"}}}, {"PLAATS", Before("|")}, {"LAND", Before("\r\n\r\n")}},
       "Weg\r\n2\r\n3\r\nvier en vijf"},
      {"columns, kinds and a width of 0",
       {{"BEDRAG", {{3, "6"}, {4, "1"}, {255, ""}}},
        {"GEBDAT", Before("|", {{4, "5"}, {3, "20"}, {255, ""}})},
        {"NAAM", With({Before("<"), After(">"), {{3, "0"}}})},
        {"LAND", Before("\rX", {{6, "J"}})}},
       "Kerkweg 12\rB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("ADRES", c.adres);
    const OutputLayout& layout = Layout(c.items);
    std::string printed = Print(layout);
    ClipboardShell shell(drive.HostPath("shell"));
    shell.SetContents("");
    CopyCardToClipboard(layout);
    EXPECT_EQ(shell.Contents(), printed);
  }
  Put("ADRES", "");
  EXPECT_EQ(Print(Layout(items)), "Jansen" + std::string(264, ' ') + "Utrecht\r\n");
}

// Memo items, read from a memo file beside a table.
class MemoCardTextTest : public CardTextTest {
 protected:
  void Open(const std::vector<std::string>& memos) {
    MemoTableFiles files = MemoTableBytes(memos, 9);
    drive.WriteHostFile("KAART.DBT", files.dbt);
    drive.WriteHostFile("KAART.DBF", files.dbf);
    ASSERT_TRUE(OpenTable(memoTable, "C:\\KAART.DBF"));
    SetMainTableSlot(memoTable);
  }
  void TearDown() override {
    CloseTable(memoTable);
    CardTextTest::TearDown();
  }
  Table memoTable;
};

TEST_F(MemoCardTextTest, AMemoWithLinesGivenTakesExactlyThatMany) {
  Open({"Kort", "een\r\ntwee\r\ndrie", "een\r\ntwee\r\ndrie\r\nvier\r\nvijf",
        "Een tekst die over meer dan twee regels loopt", ""});
  const std::string indent(9, ' ');
  struct Case {
    int record;
    std::string text;
  } cases[] = {
      {1, "Jansen   Kort\r\n\r\n\r\n"},
      {2, "Jansen   een\r\n" + indent + "twee\r\n" + indent + "drie\r\n"},
      {3, "Jansen   een\r\n" + indent + "twee\r\n" + indent + "drie\r\n"},
      // A wrapped line keeps the blank it was cut after.
      {4, "Jansen   Een tekst die over \r\n" + indent + "meer dan twee \r\n" + indent +
              "regels loopt\r\n"},
      {5, "Jansen   \r\n\r\n\r\n"},  // a block holding only its end mark: as no memo
      {6, "Zonder   \r\n\r\n\r\n"},  // no memo: two empty line ends, then the text after
  };
  // NAAM fills columns 1-9, the memo starts in column 10.
  const OutputLayout& layout =
      Layout({{"NAAM"}, {"NOTITIE", After("\r\n", {{3, "20"}, {4, "3"}})}});
  for (const Case& c : cases) {
    currentRecord = c.record;
    int lines = 0;
    EXPECT_EQ(Print(layout, &lines), c.text) << c.record;
    EXPECT_EQ(lines, 3) << c.record;
  }
}

TEST_F(MemoCardTextTest, AMemoWithoutLinesGivenTakesAllItsLines) {
  Open({"een\r\ntwee\r\ndrie\r\nvier", ""});
  currentRecord = 1;
  const OutputLayout& layout = Layout({{"NAAM"}, {"NOTITIE", After("|", {{3, "6"}})}});
  // Without a line end in front of it, the text after comes at the memo's right edge.
  EXPECT_EQ(Print(layout), "Jansen   een\r\n         twee\r\n         drie\r\n         vier  |");

  // No memo, or a block holding only its end mark, left out when empty:
  // its 50 columns and its text after are skipped over; a line end in its
  // text after is added at the end.
  const OutputLayout& leftOut = Layout({{"NAAM"}, {"NOTITIE", After("|", {{6, "J"}})}, {"NAAM"}});
  const OutputLayout& lineEnd =
      Layout({{"NAAM"}, {"NOTITIE", After("\r\n", {{6, "J"}})}, {"NAAM"}});
  for (const std::string name : {"Jansen", "Zonder"}) {
    SCOPED_TRACE(name);
    currentRecord = name == "Jansen" ? 2 : 3;
    EXPECT_EQ(Print(leftOut), name + std::string(54, ' ') + name);
    EXPECT_EQ(Print(lineEnd), name + name + "\r\n");
  }
}

TEST_F(MemoCardTextTest, AMemoOfWidthZeroWritesNoTextAndEnds) {
  Open({"een\r\ntwee"});
  currentRecord = 1;
  struct Case {
    const char* lines;
    std::string text;
  } cases[] = {
      {"0", "Jansen   |"},  // as many lines as the memo has: none fit
      {"2", "Jansen   \r\n" + std::string(9, ' ') + "|"},  // still the lines asked for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const OutputLayout& layout =
        Layout({{"NAAM"}, {"NOTITIE", After("|", {{3, "0"}, {4, c.lines}})}});
    EXPECT_EQ(Print(layout), c.text);
  }
}

}  // namespace
