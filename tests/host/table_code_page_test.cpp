// The .CPG file of a table: beside the table, in any case, and for a table
// reached through a link beside the file the link leads to.
#include "host/table_code_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/temp_drive.h"

namespace {

TEST(TableCodePageTest, TheCpgFileBesideTheTableNamesItsPage) {
  TempDrive drive;
  drive.WriteHostFile("DATA/KLANT.DBF", "");
  drive.WriteHostFile("DATA/klant.Cpg", "1252\r\n");
  drive.WriteHostFile("DATA/ADRES.DBF", "");
  drive.WriteHostFile("DATA/ADRES.CPG.OUD", "850\r\n");
  drive.WriteHostFile("CACHE/ADRES.CPG", "850\r\n");
  drive.WriteHostFile("CACHE/KLANT.CPG", "850\r\n");
  ASSERT_EQ(::symlink(drive.HostPath("DATA/KLANT.DBF").c_str(),
                      drive.HostPath("CACHE/KLANT.DBF").c_str()),
            0);
  ASSERT_EQ(::symlink("../DATA/ADRES.DBF", drive.HostPath("CACHE/ADRES.DBF").c_str()), 0);
  ASSERT_EQ(::symlink("../DATA/KLANT.DBF", drive.HostPath("CACHE/NAAM.DBF").c_str()), 0);
  struct Case {
    const char* table;
    std::optional<host::CodePage> page;
  } cases[] = {
      {"DATA/KLANT.DBF", 1252},   // its own name in another case
      {"DATA/ADRES.DBF", {}},     // no .CPG of its own
      {"CACHE/KLANT.DBF", 1252},  // a link: beside the file it leads to
      {"CACHE/ADRES.DBF", {}},    // not the one beside the link
      {"CACHE/NAAM.DBF", 1252},   // by the name of the file led to
      {"DATA/GEEN.DBF", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::CpgBeside(drive.HostPath(c.table)), c.page) << c.table;
  }
}

}  // namespace
