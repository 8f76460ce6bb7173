// Tables of every kind the program reads, named directly: made by
// python3-dbf (db3, clp, fp, vfp) or by the project's table writer (dBASE
// IV, Visual FoxPro 0x32, dBASE 7), each shown on its card as
// python3-dbfread reads it, and left exactly as it was.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/dbf_writer.h"
#include "nolk_run.h"
#include "support/hex_text.h"

namespace {

namespace fs = std::filesystem;
using dbf_writer::Field;

std::string Output(const std::string& command, int* status) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  int result = pclose(pipe);
  *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return text;
}

std::string Script(const std::string& name) {
  return "/usr/bin/python3 " + std::string(NOLK_SOURCE_DIR) + "/tests/table/" + name;
}

// Every file below dir: its bytes and its modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Directory(const fs::path& dir) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = {bytes.str(), fs::last_write_time(entry.path())};
  }
  return files;
}

struct KindCase {
  const char* label;
  // Made by python3-dbf: its table type, fields and one record's values as
  // write_dbf.py takes them (JSON).
  std::string pythonType, fields, values;
  // Or made by the writer: the table's bytes.
  std::string bytes;
  std::vector<std::string> card;  // "NAME      : value" as shown
  // The record as read_values.py prints it, or (beginning with " | ") the
  // part of it python3-dbfread reads as the program does (it takes no null
  // flags or V lengths); empty
  // when it does not read the kind (dBASE 7).
  std::string dbfread;
};

std::string Hexed(const std::string& text) { return "\"" + Hex(text) + "\""; }

std::vector<KindCase> Cases() {
  dbf_writer::Header dbase4;
  dbase4.version = 0x8B;
  const std::vector<Field> dbase4Fields = {
      {"NAAM", 'C', 8}, {"PRIJS", 'F', 7, 3}, {"CODE", 'C', 4}, {"GEBDAT", 'D', 8}};
  dbf_writer::Header foxPro;
  foxPro.version = 0x32;
  const std::vector<Field> foxProFields = {{"NAAM", 'V', 10, 0, 0x02},
                                           {"AANTAL", 'I', 4, 0, 0x02},
                                           {"SALDO", 'Y', 8, 4},
                                           {"STEMPEL", 'T', 8},
                                           {"_NullFlags", '0', 1, 0, 0x05}};
  dbf_writer::Header dbase7;
  dbase7.version = 0x04;
  const std::vector<Field> dbase7Fields = {{"VOLGNUMMER_VAN_DE_KAART", '+', 4},
                                           {"GEWICHT_IN_KILOGRAM", 'O', 8, 2},
                                           {"GEMAAKT", '@', 8},
                                           {"OMSCHRIJVING_LANG", 'C', 12}};
  return {
      {"dBASE III (python3-dbf db3)",
       "db3",
       "NAAM C(10); PRIJS N(7,3); CODE C(4)",
       Hexed("Jansen") + ", 1.5, " + Hexed("XY19"),
       "",
       {"NAAM      : Jansen", "PRIJS     :   1.500", "CODE      : XY19"},
       "NAAM=Jansen | PRIJS=1.5 | CODE=XY19"},
      {"Clipper with a C field of 300 characters (python3-dbf clp)",
       "clp",
       "TEKST C(300); NR N(3,0)",
       Hexed("lang") + ", 123",
       "",
       {"TEKST     : lang", "NR        : 123"},
       "TEKST=lang | NR=123"},
      {"FoxPro 2 with an F field (python3-dbf fp)",
       "fp",
       "NAAM C(10); PRIJS F(7,3); CODE C(4); NOTITIE M",
       Hexed("Jansen") + ", 1.5, " + Hexed("XY19") + ", " + Hexed("Belt terug."),
       "",
       {"NAAM      : Jansen", "PRIJS     :   1.500 ", "CODE      : XY19",
        "NOTITIE   : Belt terug."},
       "NAAM=Jansen | PRIJS=1.5 | CODE=XY19 | NOTITIE=Belt terug."},
      {"Visual FoxPro (python3-dbf vfp)",
       "vfp",
       "NAAM C(10); AANTAL I; SALDO Y; KOERS B; STEMPEL T; NOTITIE M",
       Hexed("Jansen") + ", 42, -123.4567, 3.0, \"20240305134530\", " + Hexed("Vaste klant."),
       "",
       {"NAAM      : Jansen", "AANTAL    :          42", "SALDO     :      -123.4567",
        "KOERS     :              3", "STEMPEL   : 05-03-2024 13:45:30",
        "NOTITIE   : Vaste klant."},
       "NAAM=Jansen | AANTAL=42 | SALDO=-123.4567 | KOERS=3.0 | STEMPEL=2024-03-05 13:45:30 | "
       "NOTITIE=Vaste klant."},
      {"dBASE IV (writer)",
       "",
       "",
       "",
       dbf_writer::Table(
           dbase4, dbase4Fields,
           {dbf_writer::Record(dbase4Fields, {"Jansen", "  1.500", "XY19", "19901024"})}),
       {"NAAM      : Jansen", "PRIJS     :   1.500 ", "CODE      : XY19", "GEBDAT    : 24-10-90"},
       "NAAM=Jansen | PRIJS=1.5 | CODE=XY19 | GEBDAT=1990-10-24"},
      {"Visual FoxPro 0x32 with a V field and a null (writer)",
       "",
       "",
       "",
       dbf_writer::Table(
           foxPro, foxProFields,
           {" " + std::string("Jan\0\0\0\0\0\0\x03", 10) + dbf_writer::Integer32(0) +
            dbf_writer::Currency(25000) + dbf_writer::DateTime(1990, 10, 24, 8, 5, 0) + "\x05"}),
       {"NAAM      : Jan", "AANTAL    :            ", "SALDO     :         2.5000",
        "STEMPEL   : 24-10-1990 08:05:00",
        // the list line
        "  Jan                            2.5000 24-10-90 08:05:00"},
       " | SALDO=2.5 | STEMPEL=1990-10-24 08:05:00 | "},
      {"dBASE 7 (writer)",
       "",
       "",
       "",
       dbf_writer::Table(dbase7, dbase7Fields,
                         {" " + dbf_writer::Integer32(7) + dbf_writer::Double(-0.25) +
                          dbf_writer::DateTime(1999, 12, 31, 23, 59, 59) + "Omschrijving"}),
       {"VOLGNUMMER:           7", "GEWICHT_IN:          -0.25", "GEMAAKT   : 31-12-1999 23:59:59",
        "OMSCHRIJVI: Omschrijving"},
       ""},
  };
}

bool CardShows(const NolkRun& run, const std::string& text) {
  for (int row = 3; row <= 23; ++row) {
    if (run.Row(1, row).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(TableKindsE2eTest, EachKindShowsItsCardAsDbfreadReadsItAndStaysAsItWas) {
  for (const KindCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    ScratchDirectory dir;
    const fs::path tables = dir.path() / "tabellen";
    fs::create_directories(tables);
    if (!c.pythonType.empty()) {
      const fs::path spec = dir.path() / "spec.json";
      std::ofstream(spec) << "{\"path\": \"" << (tables / "T.DBF").string() << "\", \"type\": \""
                          << c.pythonType << "\", \"fields\": \"" << c.fields
                          << "\", \"records\": [{\"values\": [" << c.values << "]}]}";
      int status = 0;
      Output(Script("write_dbf.py") + " '" + spec.string() + "' 2>&1", &status);
      if (status != 0) GTEST_SKIP() << "python3-dbf could not write the table";
    } else {
      dir.Write("tabellen/T.DBF", c.bytes);
    }
    if (!c.dbfread.empty()) {
      int status = 0;
      const std::string read =
          Output(Script("read_values.py") + " '" + (tables / "T.DBF").string() + "' 2>&1", &status);
      EXPECT_EQ(status, 0);
      // A part of the record begins with " | ".
      if (c.dbfread.rfind(" | ", 0) == 0)
        EXPECT_NE(read.find(c.dbfread), std::string::npos) << read;
      else
        EXPECT_EQ(read, c.dbfread + "\n");
    }
    const auto before = Directory(tables);

    NolkRun run = dir.Run("Snap F7 F7", {"tabellen/T.DBF"});
    EXPECT_EQ(run.status, 0) << run.errors;
    std::string shown;
    for (int row = 3; row <= 23; ++row) shown += run.Row(1, row) + "\n";
    for (const std::string& line : c.card)
      EXPECT_TRUE(CardShows(run, line)) << line << "\n" << shown;
    EXPECT_EQ(Directory(tables), before);
  }
}

TEST(TableKindsE2eTest, AWrongCountAndAMissingMemoFileChangeNothing) {
  ScratchDirectory dir;
  dbf_writer::Header header;
  header.version = 0x83;
  header.count = 7;  // three records follow
  const std::vector<Field> fields = {{"NAAM", 'C', 6}, {"NOTITIE", 'M', 10}};
  std::vector<std::string> records;
  for (const char* name : {"Jansen", "Bakker", "Smit"})
    records.push_back(dbf_writer::Record(fields, {name, "         1"}));
  dir.Write("tabellen/T.DBF", dbf_writer::Table(header, fields, records));
  const auto before = Directory(dir.path() / "tabellen");

  NolkRun run = dir.Run("Snap Enter Snap Enter Snap F7 F7", {"tabellen/T.DBF"});
  EXPECT_EQ(run.status, 0) << run.errors;
  size_t sizeMessages = 0, memoMessages = 0;
  for (size_t n = 1; n <= run.snapshots.size(); ++n) {
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += run.Row(int(n), row) + "\n";
    sizeMessages += screen.find("komt niet overeen") != std::string::npos;
    memoMessages += screen.find("ontbreekt") != std::string::npos;
  }
  EXPECT_EQ(sizeMessages, 1u);
  EXPECT_EQ(memoMessages, 1u);
  EXPECT_TRUE(run.Shows("Werkelijk aantal kaarten is 3."));
  EXPECT_TRUE(run.Shows("\\TABELLEN\\T.DBF komt niet overeen"));
  EXPECT_TRUE(run.Shows("\\TABELLEN\\T.DBT ontbreekt"));
  EXPECT_EQ(Directory(dir.path() / "tabellen"), before);
}

TEST(TableKindsE2eTest, AnotherKindIsRefusedWithStatusTwoAndNothingWritten) {
  ScratchDirectory dir;
  dbf_writer::Header header;
  header.version = 0xE5;
  header.month = 3;
  header.day = 5;
  const std::vector<Field> fields = {{"NAAM", 'C', 4}};
  dir.Write("tabellen/T.DBF",
            dbf_writer::Table(header, fields, {dbf_writer::Record(fields, {"Jan"})}));
  const auto before = Directory(dir.path() / "tabellen");
  NolkRun run = dir.Run("Snap Esc", {"tabellen/T.DBF"});
  EXPECT_EQ(run.status, 2);
  std::string shown;
  for (int row = 1; row <= 8; ++row) shown += run.Row(1, row) + "\n";
  EXPECT_TRUE(run.Shows("Niet te openen (tabel met SMT-memo's, soort E5):")) << shown;
  EXPECT_TRUE(run.Shows("\\TABELLEN\\T.DBF")) << shown;
  EXPECT_EQ(Directory(dir.path() / "tabellen"), before);
}

}  // namespace
