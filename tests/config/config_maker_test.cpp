// The configuration made for a table without one, read back by the
// configuration reader: accepted without a message, and giving the card,
// the list and the indexes its tables of fields call for; names the lines
// cannot carry left out; fields beyond one card on further cards.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "../../tools/dbf_writer.h"
#include "config/card_layout.h"
#include "config/config_maker.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/list_layout.h"
#include "config/other_configurations.h"
#include "support/card_file.h"
#include "table/table.h"

namespace {

struct Position {
  int column, row;
  bool operator==(const Position& other) const {
    return column == other.column && row == other.row;
  }
};

struct Case {
  const char* label;
  std::vector<TestField> fields;
  std::vector<int> indexes;    // field numbers, in order
  std::vector<Position> card;  // value positions, empty: not checked
  size_t listColumns;          // the first fields that fit in the list
};

std::vector<TestField> Narrow(int count) {
  std::vector<TestField> fields;
  for (int i = 1; i <= count; ++i) fields.push_back({"F" + std::to_string(i), 'C', 10});
  return fields;
}

MadeNames NamesFor(const std::string& name) {
  MadeNames names;
  names.title = name;
  names.shown = "C:\\" + name + ".DBF";
  names.printFile = name + ".PRN";
  names.mainFile = name + ".DEF";
  names.mainName = name + ".DEF";
  names.cardStem = name;
  return names;
}

// The fields a read configuration shows on its card.
std::set<int> CardFields() {
  std::set<int> fields;
  for (int i = 1; i <= cardLayout.items.count; ++i) fields.insert(cardLayout.items[i].fieldNumber);
  return fields;
}

class ConfigMakerTest : public CardFileTest {
 protected:
  void Fresh() {
    CloseTable(mainTable);
    CloseCurrentIndex();
    ResetConfiguration();
  }

  // Makes the configuration of the table bytes, writes its files in form.
  MadeConfiguration Make(const std::string& name, const std::string& tableBytes,
                         ConfigForm form = ConfigForm::kCp437) {
    WriteFile(name + ".DBF", tableBytes);
    Table table;
    EXPECT_TRUE(OpenTable(table, "C:\\" + name + ".DBF"));
    MadeConfiguration made = MakeConfiguration(table, NamesFor(name));
    CloseTable(table);
    for (const MadeFile& file : made.files)
      WriteFile(file.name.empty() ? name + ".DEF" : file.name,
                ConfigurationBytes(file.lines, form));
    return made;
  }

  // Reads one file of a made configuration (the main one: file empty).
  bool Read(const std::string& name, const std::string& file) {
    Fresh();
    std::string path = "C:\\" + (file.empty() ? name + ".DEF" : file);
    return ReadConfiguration(path, file.empty(), true);
  }

  bool MakeAndRead(const std::string& name, const std::vector<TestField>& fields) {
    MadeConfiguration made = Make(name, DbfBytes(fields, {}));
    return made.refusal.empty() && Read(name, "");
  }
};

TEST_F(ConfigMakerTest, CardListAndIndexesFollowTheFields) {
  const Case cases[] = {
      {"two columns; a wide field takes a row of its own",
       {{"NAAM", 'C', 20},
        {"PLAATS", 'C', 15},
        {"GEBDAT", 'D', 8},
        {"LID", 'L', 1},
        {"BEDRAG", 'N', 8, 2},
        {"OMSCHR", 'C', 40},
        {"CODE", 'C', 3}},
       {1, 2, 3, 6},
       {{16, 4}, {54, 4}, {16, 5}, {54, 5}, {16, 6}, {16, 7}, {16, 8}},
       5},
      {"a date before any text: the date is the start index",
       {{"NUMMER", 'N', 5}, {"DATUM", 'D', 8}, {"KLAAR", 'L', 1}, {"TIJD", 'C', 5}},
       {2, 4},
       {{16, 4}, {54, 4}, {16, 5}, {54, 5}},
       4},
      {"no text or date field: one index on the first field",
       {{"NUMMER", 'N', 5}, {"KLAAR", 'L', 1}},
       {1},
       {{16, 4}, {54, 4}},
       2},
      {"a memo first: the index is on the first field that is no memo",
       {{"NOTITIE", 'M', 10}, {"NUMMER", 'N', 5}},
       {2},
       {},
       1},
      {"the start index and a few more", Narrow(9), {1, 2, 3, 4}, {}, 7},
      {"too many for two columns: as many a row as fit",
       Narrow(40),
       {1, 2, 3, 4},
       {{9, 4}, {26, 4}, {43, 4}, {60, 4}, {9, 5}},
       7},
      {"names in lower case, as other programs write them",
       {{"naam", 'C', 20}, {"Plaats", 'C', 15}},
       {1, 2},
       {{16, 4}, {54, 4}},
       2},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    ASSERT_TRUE(MakeAndRead("T" + std::to_string(++number), c.fields));
    EXPECT_TRUE(ScreensAtKeyReads().empty());  // no message waited for a key

    std::vector<int> indexes;
    for (int i = 1; i <= indexCount; ++i) indexes.push_back(indexDefs[i].fieldNumber);
    EXPECT_EQ(indexes, c.indexes);
    EXPECT_EQ(currentIndex, 1);

    // Every field on the card, once, inside the frame, no two values
    // overlapping.
    ASSERT_EQ(cardLayout.items.count, c.fields.size());
    std::set<std::pair<int, int>> cells;
    for (int i = 1; i <= cardLayout.items.count; ++i) {
      const CardItem& item = cardLayout.items[i];
      EXPECT_GE(item.column, 2);
      EXPECT_LE(item.column + item.screenWidth - 1, 79) << i;
      EXPECT_LT(item.row, 2 + cardLayout.backgroundRows) << i;
      for (int col = item.column; col < item.column + item.screenWidth; ++col)
        EXPECT_TRUE(cells.insert({col, item.row}).second) << "field " << i << " column " << col;
      if (static_cast<size_t>(i) <= c.card.size()) {
        EXPECT_EQ((Position{item.column, item.row}), c.card[i - 1]) << i;
      }
    }
    EXPECT_EQ(CardFields().size(), c.fields.size());
    EXPECT_LE(cardLayout.backgroundRows, 18);

    EXPECT_EQ(listLayout.columns.count, c.listColumns);
    int width = listLayout.markColumn ? 2 : 0;
    for (int i = 1; i <= listLayout.columns.count; ++i)
      width += listLayout.columns[i].gap + listLayout.columns[i].width;
    EXPECT_LE(width, 80);
  }
}

// A name the lines cannot carry would make a line of its own, a section or
// sub-number line, or split an item: such fields are left out, and so is
// one that cannot be shown, and each is named in the first line.
TEST_F(ConfigMakerTest, FieldsTheLinesCannotNameAreLeftOutAndNamed) {
  MadeConfiguration made = Make("T", DbfBytes({{"A\r\n@41", 'C', 5},
                                               {"GOED", 'C', 5},
                                               {"%", 'C', 5},
                                               {"B,C", 'C', 5},
                                               {"goed", 'C', 5},
                                               {"LEEG", 'C', 0},
                                               {"\xC9", 'C', 5},
                                               {"OOK_1", 'N', 4}},
                                              {{{"x", "y", "z", "u", "v", "", "w", "1"}}}));
  ASSERT_EQ(made.refusal, "");
  ASSERT_EQ(made.files.size(), 1u);
  EXPECT_EQ(made.files[0].lines[0],
            "Configuratie van T, gemaakt door Nolk. Niet op de kaart: A\\x0D\\x0A@41 % B,C goed "
            "LEEG \\xC9");
  ASSERT_TRUE(Read("T", ""));
  EXPECT_TRUE(ScreensAtKeyReads().empty());
  EXPECT_EQ(CardFields(), (std::set<int>{2, 8}));
}

TEST_F(ConfigMakerTest, TableWithoutAFieldToShowOrWithAWrongRecordLengthIsRefused) {
  std::string wrongLength = DbfBytes({{"NAAM", 'C', 10}, {"PLAATS", 'C', 10}}, {});
  wrongLength[10] = static_cast<char>(wrongLength[10] + 4);  // the record length
  std::vector<TestField> eighty;
  for (int i = 1; i <= 80; ++i) eighty.push_back({"V" + std::to_string(i), 'C', 2});
  const struct {
    const char* label;
    std::string table;
    std::string refusal;
  } cases[] = {
      {"more fields than the program reads", DbfBytes(eighty, {}),
       "Het dBASE bestand C:\\T.DBF heeft meer velden dan de 75 die Nolk kan lezen."},
      {"no name the lines can carry", DbfBytes({{"%", 'C', 5}, {"A B", 'C', 5}}, {}),
       "Het dBASE bestand C:\\T.DBF heeft geen veld dat Nolk kan tonen."},
      {"a record longer than its fields", wrongLength,
       "De velden van het dBASE bestand C:\\T.DBF passen niet bij de lengte van een kaart."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MadeConfiguration made = Make("T", c.table);
    EXPECT_EQ(made.refusal, c.refusal);
    EXPECT_TRUE(made.files.empty());
  }
}

// Names of up to 32 characters (dBASE 7): a configuration names a field by
// its first 10, so of two fields that share them only the first is named.
TEST_F(ConfigMakerTest, LongNamesAreNamedByTheirFirstTenCharacters) {
  Table table;
  table.fields.push_back({"*", 'C', 0, 1, 0});
  for (const char* name : {"KLANTNUMMER_OUD", "klantnummer_nieuw", "OMSCHRIJVING"}) {
    FieldDef field{name, 'C', uint16_t(table.recordLength + 1), 10, 0};
    table.fields.push_back(field);
    table.recordLength = uint16_t(table.recordLength + 10);
  }
  table.recordLength = uint16_t(table.recordLength + 1);
  table.fieldCount = 3;
  MadeConfiguration made = MakeConfiguration(table, NamesFor("T"));
  ASSERT_EQ(made.refusal, "");
  const std::vector<std::string>& lines = made.files[0].lines;
  EXPECT_NE(lines[0].find("Niet op de kaart: klantnummer_nieuw"), std::string::npos) << lines[0];
  std::set<std::string> items;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i - 1] == "%1") items.insert(lines[i].substr(0, 11));
  }
  EXPECT_EQ(items, (std::set<std::string>{"KLANTNUMME,", "OMSCHRIJVI,"}));

  // The same names in a dBASE 7 table: its configuration reads clean.
  dbf_writer::Header header;
  header.version = 0x04;
  const std::vector<dbf_writer::Field> fields = {
      {"KLANTNUMMER_OUD", 'C', 10}, {"klantnummer_nieuw", 'C', 10}, {"OMSCHRIJVING", 'C', 10}};
  MadeConfiguration written =
      Make("T", dbf_writer::Table(header, fields, {dbf_writer::Record(fields, {"1", "2", "3"})}));
  ASSERT_EQ(written.refusal, "");
  EXPECT_NE(written.files[0].lines[0].find("Niet op de kaart: klantnumme"), std::string::npos)
      << written.files[0].lines[0];
  ASSERT_TRUE(Read("T", ""));
  EXPECT_TRUE(ScreensAtKeyReads().empty());
  EXPECT_EQ(CardFields(), (std::set<int>{1, 3}));
}

// Saved as UTF-8 with LF line ends, as an editor under a UTF-8 locale
// keeps it, the configuration reads to the same card.
TEST_F(ConfigMakerTest, Utf8FormWithLineFeedsReadsAsTheCp437Form) {
  const std::vector<TestField> fields = {{"NAAM", 'C', 20}, {"NOTITIE", 'M', 10}};
  std::string cp437;
  for (ConfigForm form : {ConfigForm::kCp437, ConfigForm::kUtf8}) {
    Make("T", DbfBytes(fields, {}), form);
    std::string bytes = ReadFile("T.DEF");
    bool utf8 = form == ConfigForm::kUtf8;
    EXPECT_EQ(bytes.find('\r') == std::string::npos, utf8);
    EXPECT_EQ(bytes.find("\xE2\x95\x94") != std::string::npos, utf8);  // ╔
    ASSERT_TRUE(Read("T", ""));
    EXPECT_TRUE(ScreensAtKeyReads().empty());
    EXPECT_EQ(cardLayout.BackgroundCell(1, 1).ch, 0xC9);
    std::string background;
    for (const host::Cell& cell : cardLayout.background) background += char(cell.ch);
    if (utf8) {
      EXPECT_EQ(background, cp437);
    }
    cp437 = background;
  }
}

// Fields that do not fit one card go to further cards, each reached from
// the end menu of every other card, in order, opening on the card shown.
TEST_F(ConfigMakerTest, EveryFieldIsOnACardOfTheSet) {
  std::vector<TestField> fields;
  for (int i = 1; i <= 60; ++i) {
    std::string name = "VELD" + std::to_string(i);
    fields.push_back({name, i % 7 == 0 ? 'M' : i % 5 == 0 ? 'D' : 'C', i % 3 == 0 ? 40 : 12});
  }
  MadeConfiguration made = Make("T", DbfBytes(fields, {}));
  ASSERT_EQ(made.refusal, "");
  ASSERT_GT(made.files.size(), 1u);
  std::vector<std::string> names;
  for (const MadeFile& file : made.files) names.push_back(file.name.empty() ? "T.DEF" : file.name);
  EXPECT_EQ(names[1], "T2.CFG");

  std::set<int> shown;
  for (size_t k = 0; k < made.files.size(); ++k) {
    SCOPED_TRACE(names[k]);
    ASSERT_TRUE(Read("T", made.files[k].name));
    EXPECT_TRUE(ScreensAtKeyReads().empty());
    for (int field : CardFields()) EXPECT_TRUE(shown.insert(field).second) << field;
    EXPECT_EQ(indexCount, 4);
    EXPECT_EQ(mainTable.fieldCount, 60);
    // The list shows this card's first fields.
    ASSERT_GT(listLayout.columns.count, 0);
    EXPECT_EQ(CardFields().count(listLayout.columns[1].fieldNumber), 1u);

    std::vector<std::string> entries;
    for (int i = 1; i <= otherConfigurationCount; ++i) {
      const OtherConfiguration& entry = otherConfigurations[i];
      EXPECT_EQ(entry.kind, 'F');
      EXPECT_EQ(entry.value, "VELD1");
      EXPECT_EQ(entry.index, 1);
      EXPECT_EQ(entry.label, "Kaart " + std::to_string(i + (i > int(k) ? 1 : 0)));
      entries.push_back(entry.path);
    }
    std::vector<std::string> others;
    for (size_t other = 0; other < names.size(); ++other)
      if (other != k) others.push_back("C:\\" + names[other]);
    EXPECT_EQ(entries, others);
  }
  EXPECT_EQ(shown.size(), 60u);
}

}  // namespace
