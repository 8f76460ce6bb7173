// The start of a big table whose indexes are all missing: the indexes over
// its fields are built with one read of it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/config_reader.h"
#include "config/index_defs.h"
#include "index/index_build.h"
#include "index/index_file.h"
#include "support/card_file.h"

namespace {

class IndexPassStartTest : public CardFileTest {
 protected:
  // A table just big enough for sorted builds: random-looking names, few
  // places, every seventh record deleted.
  void WriteBigTable() {
    std::vector<TestRecord> records;
    const int count = kMostRecordsAddedInPlace + 50;
    for (int i = 0; i < count; ++i) {
      const uint32_t n = static_cast<uint32_t>(i) * 2654435761u;
      records.push_back(
          {{"N" + std::to_string(n % 1000003), "P" + std::to_string(i % 37)}, i % 7 == 3});
    }
    WriteFile("KLANT.DBF", DbfBytes({{"NAAM", 'C', 10}, {"PLAATS", 'C', 4}}, records));
  }
  bool Read(const std::vector<std::string>& indexLines) {
    std::vector<std::string> lines = {"@1", "2.10", "@11"};
    lines.insert(lines.end(), indexLines.begin(), indexLines.end());
    WriteLines("KLANT.DEF", lines);
    ResetConfiguration();
    std::string name = "KLANT";
    const bool read = ReadConfiguration(name, true, true);
    CloseCurrentIndex();
    return read;
  }
};

// Each index file is the one a start that builds it alone makes, byte for
// byte, and the start goes on with the index it would have had.
TEST_F(IndexPassStartTest, TheFilesAreThoseOfBuildingEachAlone) {
  WriteBigTable();
  ASSERT_TRUE(Read({"1,J,N"}));
  const std::string naam = ReadFile("KLANT.IX1");
  std::remove(drive().HostPath("KLANT.IX1").c_str());
  ASSERT_TRUE(Read({"2,J,N"}));
  const std::string plaats = ReadFile("KLANT.IX2");
  std::remove(drive().HostPath("KLANT.IX2").c_str());

  ASSERT_FALSE(FileThere("KLANT.IX1"));
  WriteLines("KLANT.DEF", {"@1", "2.10", "@11", "1,J,N", "2,J,N"});
  ResetConfiguration();
  std::string name = "KLANT";
  ASSERT_TRUE(ReadConfiguration(name, true, true));
  EXPECT_EQ(currentIndex, 1);
  EXPECT_TRUE(mainIndex.open);
  CloseCurrentIndex();
  EXPECT_TRUE(ReadFile("KLANT.IX1") == naam) << "the name index differs";
  EXPECT_TRUE(ReadFile("KLANT.IX2") == plaats) << "the place index differs";
}

// A cancel answered Ja while the table is read drops both indexes; the
// start then tries its start index as ever, which builds that one alone.
TEST_F(IndexPassStartTest, ACancelDropsBothIndexes) {
  WriteBigTable();
  console().PushKey(27);
  AnswerKey('J');
  Read({"1,J,N", "2,J,N"});
  EXPECT_TRUE(
      ShownAtKeyRead("Opbouw C:\\KLANT.IX1 en 1 andere afbreken (bestanden worden verwijderd)"));
  EXPECT_EQ(AnswersLeft(), 0u);
  EXPECT_TRUE(FileThere("KLANT.IX1"));
  EXPECT_FALSE(FileThere("KLANT.IX2"));
}

}  // namespace
