// Creating tables and giving them fields: the exact bytes, the cleaning of
// names, types, widths and decimals, the limit of 75 fields, failing
// writes, and what outside readers (python3-dbfread, dbview) make of them.

#include <string>
#include <vector>

#include "support/fault_fs.h"
#include "table/table.h"
#include "table_test_support.h"

namespace {

class CreateTableTest : public TableTest {
 protected:
  // Creates C:\<name> with the given fields, checking each AddField.
  void Create(const std::string& name, std::vector<FieldDef> defs) {
    ASSERT_TRUE(CreateTable(table, "C:\\" + name));
    for (FieldDef& def : defs) ASSERT_TRUE(AddField(table, def)) << def.name;
  }
};

FieldDef Def(const std::string& name, char type, int width, int decimals = 0) {
  FieldDef def;
  def.name = name;
  def.type = type;
  def.width = uint8_t(width);
  def.decimals = uint8_t(decimals);
  return def;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += char(v);
  return bytes;
}

TEST_F(CreateTableTest, EmptyTableIs34Bytes) {
  // The extension is replaced by .DBF.
  ASSERT_TRUE(CreateTable(table, "C:\\LEEG.DEF"));
  CloseTable(table);
  std::string expected =
      Bytes({0x03, 0, 0, 0, 0, 0, 0, 0, 33, 0, 1, 0}) + std::string(20, '\0') + "\x0D\x1A";
  EXPECT_EQ(drive.ReadHostFile("LEEG.DBF"), expected);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CreateTableTest, NaamGebdatTableIs98Bytes) {
  Create("KLANT", {Def("NAAM", 'C', 20), Def("GEBDAT", 'D', 8)});
  EXPECT_EQ(table.recordLength, 29);
  EXPECT_EQ(table.headerLength, 97);
  EXPECT_EQ(table.fields[1].offset, 1);
  EXPECT_EQ(table.fields[2].offset, 21);
  EXPECT_EQ(table.bufferedRecord, -1);
  EXPECT_EQ(table.recordBuffer, std::string(29, ' '));
  CloseTable(table);

  std::string bytes = drive.ReadHostFile("KLANT.DBF");
  ASSERT_EQ(bytes.size(), 98u);
  EXPECT_EQ(bytes.substr(0, 12), Bytes({0x03, 0, 0, 0, 0, 0, 0, 0, 0x61, 0, 0x1D, 0}));
  EXPECT_EQ(bytes.substr(12, 20), std::string(20, '\0'));
  EXPECT_EQ(bytes.substr(32, 32), Bytes({0x4E, 0x41, 0x41, 0x4D, 0x00, 0x20, 0x20, 0x20, 0x20, 0x20,
                                         0x00, 0x43, 0, 0, 0, 0, 20}) +
                                      std::string(15, '\0'));
  EXPECT_EQ(bytes.substr(64, 32), std::string("GEBDAT\0   ", 10) + Bytes({0, 'D', 0, 0, 0, 0, 8}) +
                                      std::string(15, '\0'));
  EXPECT_EQ(bytes.substr(96), "\x0D\x1A");

  ASSERT_TRUE(OpenTable(table, "C:\\KLANT.DBF"));
  EXPECT_EQ(table.fieldCount, 2);
  EXPECT_EQ(table.fields[2].name, "GEBDAT");
  EXPECT_EQ(table.recordCount, 0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CreateTableTest, TenCharacterNameHasNoNul) {
  Create("T", {Def("ABCDEFGHIJ", 'N', 5, 1), Def("memo", 'M', 3)});
  CloseTable(table);
  std::string bytes = drive.ReadHostFile("T.DBF");
  EXPECT_EQ(bytes[0], char(0x83)) << "a memo field makes the version 0x83";
  EXPECT_EQ(bytes.substr(32, 12), std::string("ABCDEFGHIJ\0N", 12));
  EXPECT_EQ(bytes.substr(64, 12), std::string("MEMO\0     \0M", 12));
  EXPECT_EQ(bytes[64 + 16], 10);
  EXPECT_EQ(bytes[32 + 17], 1);
}

TEST(FieldNames, MakeFieldNameUnique) {
  struct Case {
    std::vector<std::string> present;
    std::string name;
    std::string made;
  } cases[] = {
      {{}, "2de", "A2DE"},
      {{}, "naam", "NAAM"},
      {{"NAAM"}, "naam", "NAAM2"},
      {{"NAAM", "NAAM2"}, "naam", "NAAM3"},
      {{"NAAM9"}, "NAAM9", "NAAM92"},
      {{"A", "B"}, "", "VELD_3"},
      {{"A", "B"}, " \x01!?", "VELD_3"},
      {{}, "  voor-naam  ", "VOORNAA"},  // leading blanks count for the cut
      {{}, "_x", "A_X"},
      {{}, "lange naam van veld", "LANGENAAM"},  // cut to 10 before cleaning
      {{}, "0123456789", "A012345678"},
      {{"ABCDEFGHIJ"}, "abcdefghij", "ABCDEFGHIK"},
      {{"NAAM_"}, "naam_", "NAAM_2"},
      {{"NAAMX"}, "NAAMX", "NAAMX2"},
      {{"VELD_1"}, "", "VELD_2"},
      {{"VELD_2"}, "", "VELD_3"},  // one field: VELD_2, taken, becomes VELD_3
  };
  for (const Case& c : cases) {
    Table table;
    table.fields.push_back(FieldDef{"*", 'C', 0, 1, 0});
    for (const std::string& p : c.present) table.fields.push_back(FieldDef{p, 'C', 0, 1, 0});
    table.fieldCount = uint8_t(c.present.size());
    std::string name = c.name;
    MakeFieldNameUnique(table, name);
    EXPECT_EQ(name, c.made) << "from " << c.name;
  }
}

TEST(FieldNames, StopsChangingAfterAHundredTries) {
  // The changes of a colliding "X" run X2, X3 ... X9, X92 ... X99, X992 ...
  // up to X999999999; at ten characters the last one steps on by code (":",
  // ";", ...). With the first 101 names of that chain all taken, the name
  // stays at the 101st after its 100 changes, taken or not.
  std::vector<std::string> chain = {"X"};
  for (int nines = 0; nines < 9; ++nines) {
    for (char last = '2'; last <= '9'; ++last)
      chain.push_back("X" + std::string(size_t(nines), '9') + last);
  }
  for (char last = ':'; chain.size() <= 100; ++last)
    chain.push_back("X99999999" + std::string(1, last));
  Table table;
  table.fields.push_back(FieldDef{"*", 'C', 0, 1, 0});
  for (const std::string& taken : chain) table.fields.push_back(FieldDef{taken, 'C', 0, 1, 0});
  table.fieldCount = uint8_t(chain.size());
  std::string made = "x";
  MakeFieldNameUnique(table, made);
  EXPECT_EQ(made, chain[100]);

  table.fields.pop_back();
  table.fieldCount = uint8_t(chain.size() - 1);
  made = "x";
  MakeFieldNameUnique(table, made);
  EXPECT_EQ(made, chain[100]) << "the 100th change finds a free name";
}

TEST(FieldDefs, NormaliseFieldDef) {
  struct Case {
    char type;
    int width, decimals;
    char madeType;
    int madeWidth, madeDecimals;
  } cases[] = {
      {'c', 0, 0, 'C', 1, 0},    {'C', 120, 1, 'C', 80, 1}, {'C', 10, 2, 'C', 10, 0},
      {'C', 80, 5, 'C', 80, 0},  {'d', 3, 2, 'D', 8, 0},    {'L', 5, 1, 'L', 1, 0},
      {'m', 0, 4, 'M', 10, 0},   {'N', 5, 4, 'N', 5, 3},    {'N', 2, 1, 'N', 2, 0},
      {'N', 0, 0, 'N', 1, 0},    {'N', 1, 3, 'N', 1, 0},    {'n', 20, 2, 'N', 14, 2},
      {'N', 10, 8, 'N', 10, 8},  {'N', 10, 9, 'N', 10, 8},  {'N', 3, 1, 'N', 3, 1},
      {'X', 200, 3, 'C', 80, 0}, {'\x89', 0, 1, 'C', 1, 1},
  };
  for (const Case& c : cases) {
    FieldDef def = Def("F", c.type, c.width, c.decimals);
    NormaliseFieldDef(def);
    SCOPED_TRACE(std::string(1, c.type) + " " + std::to_string(c.width) + "," +
                 std::to_string(c.decimals));
    EXPECT_EQ(def.type, c.madeType);
    EXPECT_EQ(def.width, c.madeWidth);
    EXPECT_EQ(def.decimals, c.madeDecimals);
  }
}

TEST_F(CreateTableTest, SeventySixthFieldIsRefused) {
  ASSERT_TRUE(CreateTable(table, "C:\\VOL"));
  for (int i = 1; i <= 75; ++i) {
    FieldDef def = Def("", 'C', 2);
    ASSERT_TRUE(AddField(table, def));
    EXPECT_EQ(def.name, "VELD_" + std::to_string(i));
  }
  std::string before = drive.ReadHostFile("VOL.DBF");
  EXPECT_EQ(before.size(), 32u * 76 + 2);
  FieldDef extra = Def("EXTRA", 'C', 2);
  EXPECT_FALSE(AddField(table, extra));
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{
                                "Veldnummer 76 van C:\\VOL.DBF buiten bereik. Druk op een toets."});
  EXPECT_EQ(table.fieldCount, 75);
  EXPECT_EQ(table.recordLength, 151);
  EXPECT_EQ(drive.ReadHostFile("VOL.DBF"), before);
  CloseTable(table);
  // All 75 are read back.
  ASSERT_TRUE(OpenTable(table, "C:\\VOL.DBF"));
  EXPECT_EQ(table.fieldCount, 75);
  EXPECT_EQ(table.fields[75].name, "VELD_75");
  EXPECT_EQ(table.fields[75].offset, 149);
}

TEST_F(CreateTableTest, FieldsAreNotAddedToATableWithRecords) {
  drive.WriteHostFile("T.DBF", std::string("\x03\0\0\0\x01\0\0\0\x41\0\x05\0", 12) +
                                   std::string(20, '\0') +
                                   std::string("NAAM\0\0\0\0\0\0\0C\0\0\0\0\x04", 17) +
                                   std::string(15, '\0') + "\x0D JANS\x1A");
  std::string before = drive.ReadHostFile("T.DBF");
  ASSERT_TRUE(OpenTable(table, "C:\\T.DBF"));
  FieldDef def = Def("EXTRA", 'C', 2);
  EXPECT_FALSE(AddField(table, def));
  CloseTable(table);
  EXPECT_EQ(drive.ReadHostFile("T.DBF"), before);
}

TEST_F(CreateTableTest, ExistingFileIsReplacedOnlyAfterJa) {
  drive.WriteHostFile("OUD.DBF", "oude inhoud");
  console().PushKey('N');
  EXPECT_FALSE(CreateTable(table, "C:\\OUD.DBF"));
  EXPECT_EQ(drive.ReadHostFile("OUD.DBF"), "oude inhoud");
  ASSERT_EQ(TakeMessages().size(), 1u);
  console().PushKey('J');
  EXPECT_TRUE(CreateTable(table, "C:\\OUD.DBF"));
  TakeMessages();
  CloseTable(table);
  EXPECT_EQ(drive.ReadHostFile("OUD.DBF").size(), 34u);
}

TEST_F(CreateTableTest, FailingCreateOrWriteEndsWithFalse) {
  FaultFileSystem faults(drive.fs());
  ScopedFileSystem use(faults);
  struct Case {
    const char* name;
    FsOp op;
    int code;
    bool inAddField;  // the failure hits AddField after CreateTable succeeded
    const char* message;
  } cases[] = {
      {"A", FsOp::kCreate, 5, false,
       "Cre\x89"
       "er C:\\A.DBF: Operatie niet toegestaan. Druk op een toets."},
      {"B", FsOp::kWrite, 101, false,
       "Schrijven naar C:\\B.DBF: Fout bij schrijven naar schijf. Druk op een toets."},
      {"C", FsOp::kWrite, 101, true,
       "Schrijven naar C:\\C.DBF: Fout bij schrijven naar schijf. Druk op een toets."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("C:\\") + c.name;
    if (c.inAddField) {
      ASSERT_TRUE(CreateTable(table, path));
      faults.Fail(c.op, "*", c.code);
      FieldDef def = Def("NAAM", 'C', 5);
      EXPECT_FALSE(AddField(table, def));
    } else {
      faults.Fail(c.op, "*", c.code);
      EXPECT_FALSE(CreateTable(table, path));
      EXPECT_EQ(table.file.mode, FileMode::kClosed);
    }
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message});
    CloseTable(table);
  }
}

// The structure python3-dbfread and dbview see in a table made here.
struct Structure {
  const char* name;
  std::vector<FieldDef> defs;
  bool memo;
};

std::string DbfreadLines(const Structure& s) {
  std::string lines;
  for (const FieldDef& d : s.defs) {
    lines += d.name + " " + d.type + " " + std::to_string(d.width) + " " +
             std::to_string(d.decimals) + "\n";
  }
  lines += "records 0\n";
  if (s.memo) lines += "memo\n";
  return lines;
}

TEST_F(CreateTableTest, OutsideReadersSeeTheSameStructure) {
  std::string python = PythonWith("dbfread");
  if (python.empty()) GTEST_SKIP() << "python3-dbfread is not installed";
  int status = 0;
  RunCommand("command -v dbview >/dev/null", &status);
  if (status != 0) GTEST_SKIP() << "dbview is not installed";

  Structure structures[] = {
      {"NIEUW1",
       {Def("NAAM", 'C', 30), Def("GEBDAT", 'D', 8), Def("LID", 'L', 1), Def("BEDRAG", 'N', 10, 2),
        Def("AANTAL", 'N', 4)},
       false},
      {"NIEUW2",
       {Def("NAAM", 'C', 80), Def("NOTITIE", 'M', 10), Def("PRIJS", 'N', 14, 3), Def("X", 'C', 1)},
       true},
  };
  for (const Structure& s : structures) {
    SCOPED_TRACE(s.name);
    Create(s.name, s.defs);
    CloseTable(table);
    // Opening it makes the memo file of a table with memo fields.
    ASSERT_TRUE(OpenTable(table, std::string("C:\\") + s.name + ".DBF"));
    CloseTable(table);
    TakeMessages();

    std::string path = drive.HostPath(std::string(s.name) + ".DBF");
    EXPECT_EQ(RunCommand(python + " " + ScriptPath("read_dbf.py") + " " + path + " 2>&1", &status),
              DbfreadLines(s));
    EXPECT_EQ(status, 0);

    std::string described = RunCommand("dbview -e -r -o " + path + " 2>&1", &status);
    EXPECT_EQ(status, 0);
    for (const FieldDef& d : s.defs) {
      std::string name = d.name + std::string(10 - d.name.size(), ' ');
      char line[64];
      std::snprintf(line, sizeof line, "%s\t  %c\t%5d\t%5d\n", name.c_str(), d.type, d.width,
                    d.decimals);
      EXPECT_NE(described.find(line), std::string::npos) << line << " in\n" << described;
    }
    std::string info = RunCommand("dbview -i -o " + path + " 2>&1", &status);
    EXPECT_NE(info.find("Number of recs: 0"), std::string::npos) << info;
  }
}

}  // namespace
