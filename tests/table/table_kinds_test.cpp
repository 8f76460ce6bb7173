// Tables of every kind the program reads: their structures, the field types
// that are not stored as text, long C fields, and the kinds it refuses.

#include <string>
#include <vector>

#include "../../tools/dbf_writer.h"
#include "table/table.h"
#include "table_test_support.h"

namespace {

using dbf_writer::Field;

class TableKindsTest : public TableTest {
 protected:
  // The texts of fields 1 .. fieldCount of record 1.
  std::vector<std::string> FirstRecord() {
    currentRecord = 1;
    std::vector<std::string> texts;
    for (int i = 1; i <= table.fieldCount; ++i) texts.push_back(ReadField(table, i));
    return texts;
  }
};

std::string Right(const std::string& text, size_t width) {
  return std::string(width - text.size(), ' ') + text;
}
std::string Left(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

TEST_F(TableKindsTest, EachKindShowsItsFieldsAsText) {
  struct Case {
    const char* what;
    uint8_t version;
    std::vector<Field> fields;
    std::string record;  // after the deletion flag
    std::vector<std::string> names;
    std::string types;
    std::vector<std::string> texts;
  } cases[] = {
      {"dBASE IV",
       0x8B,
       {{"NAAM", 'C', 6}, {"BEDRAG", 'F', 7, 3}, {"GEBDAT", 'D', 8}, {"LID", 'L', 1}},
       "Jansen  1.500"
       "19901024"
       "T",
       {"NAAM", "BEDRAG", "GEBDAT", "LID"},
       "CNDL",
       {"Jansen", "  1.500", "19901024", "Ja "}},
      {"FoxPro 2",
       0xF5,
       {{"NAAM", 'C', 4}, {"PRIJS", 'F', 5, 2}},
       "Piet"
       " 2.25",
       {"NAAM", "PRIJS"},
       "CN",
       {"Piet", " 2.25"}},
      {"Visual FoxPro",
       0x32,
       {{"NR", 'I', 4},
        {"SALDO", 'Y', 8, 4},
        {"KOERS", 'B', 8, 2},
        {"STEMPEL", 'T', 8},
        {"LEEG", 'T', 8},
        {"NAAM", 'C', 5}},
       dbf_writer::Integer32(-42) + dbf_writer::Currency(-1234567) + dbf_writer::Double(3.14159) +
           dbf_writer::DateTime(2024, 3, 5, 13, 45, 30) + dbf_writer::DateTime(0, 0, 0, 0, 0, 0) +
           "Klaas",
       {"NR", "SALDO", "KOERS", "STEMPEL", "LEEG", "NAAM"},
       "NNNDDC",
       {Right("-42", 11), Right("-123.4567", 20), Right("3.14", 20), "20240305134530",
        std::string(14, ' '), "Klaas"}},
      {"dBASE 7 (names up to 32 characters, cut to 10)",
       0x04,
       {{"VOLGNUMMER_VAN_DE_KAART", '+', 4},
        {"GEWICHT", 'O', 8, 1},
        {"GEMAAKT", '@', 8},
        {"OMSCHRIJVING", 'C', 3}},
       dbf_writer::Integer32(7) + dbf_writer::Double(-0.25) +
           dbf_writer::DateTime(1999, 12, 31, 23, 59, 59) + "abc",
       {"VOLGNUMMER", "GEWICHT", "GEMAAKT", "OMSCHRIJVI"},
       "NNDC",
       {Right("7", 11), Right("-0.2", 20), "19991231235959", "abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dbf_writer::Header header;
    header.version = c.version;
    drive.WriteHostFile("T.DBF", dbf_writer::Table(header, c.fields, {" " + c.record}));
    ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
    ASSERT_EQ(table.fieldCount, c.names.size());
    std::string types;
    for (size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(table.fields[i + 1].name, c.names[i]);
      types += table.fields[i + 1].type;
    }
    EXPECT_EQ(types, c.types);
    EXPECT_EQ(FirstRecord(), c.texts);
    EXPECT_EQ(ReadField(table, 0), " ");
    EXPECT_TRUE(Messages().empty());
    CloseTable(table);
  }
}

TEST_F(TableKindsTest, NullFlagsAreHiddenAndMakeFieldsEmpty) {
  // NR may be null (bit 0); NAAM is a V field (its length bit is bit 1) and
  // may be null (bit 2); the null flags follow as a hidden system field.
  const std::vector<Field> fields = {
      {"NR", 'I', 4, 0, 0x02}, {"NAAM", 'V', 8, 0, 0x02}, {"_NullFlags", '0', 1, 0, 0x05}};
  struct Case {
    const char* what;
    std::string record;
    std::vector<std::string> texts;
  } cases[] = {
      {"nothing null, NAAM full",
       dbf_writer::Integer32(5) + "Jan Smit" + "\x00",
       {Right("5", 11), "Jan Smit"}},
      {"NAAM shorter than its width",
       dbf_writer::Integer32(5) + std::string("Jan\0\0\0\0\x03", 8) + "\x02",
       {Right("5", 11), Left("Jan", 8)}},
      {"NR null", dbf_writer::Integer32(0) + "Jan Smit" + "\x01", {Right("", 11), "Jan Smit"}},
      {"NAAM null",
       dbf_writer::Integer32(9) + std::string("Jan\0\0\0\0\x03", 8) + "\x06",
       {Right("9", 11), Left("", 8)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dbf_writer::Header header;
    header.version = 0x32;
    drive.WriteHostFile("T.DBF", dbf_writer::Table(header, fields, {" " + c.record}));
    ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
    ASSERT_EQ(table.fieldCount, 2);
    EXPECT_EQ(FindField(table, "_NULLFLAGS"), 0);
    EXPECT_EQ(FirstRecord(), c.texts);
    CloseTable(table);
  }
}

TEST_F(TableKindsTest, LongCharacterFieldsTakeTheirHighByteWhenTheWidthsSaySo) {
  // A C field of 300 characters keeps 300 % 256 = 44 in its width byte and
  // 1 in its decimals byte: read as 44 wide, every field after it was read
  // from the wrong place.
  dbf_writer::Header header;
  const std::vector<Field> fields = {{"TEKST", 'C', 300}, {"NR", 'N', 3}};
  drive.WriteHostFile(
      "T.DBF", dbf_writer::Table(header, fields, {dbf_writer::Record(fields, {"lang", "123"})}));
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  EXPECT_EQ(table.fields[1].width, kMaxFieldDisplayWidth);
  EXPECT_EQ(table.fields[1].decimals, 0);  // no time of day stored as text
  EXPECT_EQ(table.fields[2].offset, 301);
  EXPECT_EQ(FirstRecord(), (std::vector<std::string>{Left("lang", 80), "123"}));
  CloseTable(table);

  // A C field whose decimals byte is 1 while the widths add up without it
  // keeps its width and its decimals.
  const std::vector<Field> time = {{"TIJD", 'C', 5, 1}, {"NR", 'N', 3}};
  drive.WriteHostFile(
      "U.DBF", dbf_writer::Table(header, time, {dbf_writer::Record(time, {"12:30", "  7"})}));
  ASSERT_TRUE(OpenTable(table, "C:\\U.DBF"));
  EXPECT_EQ(table.fields[1].width, 5);
  EXPECT_EQ(table.fields[1].decimals, 1);
  EXPECT_EQ(FirstRecord(), (std::vector<std::string>{"12:30", "  7"}));
}

TEST_F(TableKindsTest, OtherKindsAreRefusedSayingWhatTheyAreAndLeftAlone) {
  struct Case {
    const char* what;
    uint8_t version;
    std::string said;
  } cases[] = {
      {"SMT memos", 0xE5, "tabel met SMT-memo's, soort E5"},
      {"a relative", 0x87, "tabel van een verwant programma, soort 87"},
      {"unknown, with a date", 0x06, "tabel van onbekende soort, soort 06"},
  };
  const std::vector<Field> fields = {{"NAAM", 'C', 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dbf_writer::Header header;
    header.version = c.version;
    header.year = 124;
    header.month = 3;
    header.day = 5;
    header.count = 7;  // wrong: a table opened would have it repaired
    const std::string bytes =
        dbf_writer::Table(header, fields, {dbf_writer::Record(fields, {"Jan"})});
    drive.WriteHostFile("T.DBF", bytes);
    EXPECT_FALSE(OpenTable(table, "C:\\T.DBF"));
    EXPECT_TRUE(TableKindRefused());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Niet te openen (" + c.said + "): C:\\T.DBF"), std::string::npos)
        << Messages()[0];
    EXPECT_EQ(drive.ReadHostFile("T.DBF"), bytes);
    TakeMessages();
  }
  drive.WriteHostFile("T.TXT", "Dit is een brief, geen tabel, maar wel lang genoeg.");
  EXPECT_FALSE(OpenTable(table, "C:\\T.TXT"));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("Niet te openen (geen dBASE tabel): C:\\T.TXT"), std::string::npos);
}

}  // namespace
