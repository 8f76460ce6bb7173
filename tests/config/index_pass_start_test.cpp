// The start of a big table whose indexes are all missing: the indexes over
// its fields are built with one read of it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/config_reader.h"
#include "config/index_defs.h"
#include "index/index_build.h"
#include "index/index_cursor.h"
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
  // A start with those index lines; the index it goes on with stays open.
  bool Start(const std::vector<std::string>& indexLines) {
    std::vector<std::string> lines = {"@1", "2.10", "@11"};
    lines.insert(lines.end(), indexLines.begin(), indexLines.end());
    WriteLines("KLANT.DEF", lines);
    ResetConfiguration();
    std::string name = "KLANT";
    return ReadConfiguration(name, true, true);
  }
  bool Read(const std::vector<std::string>& indexLines) {
    const bool read = Start(indexLines);
    CloseCurrentIndex();
    return read;
  }
  // The host file's modification time in nanoseconds.
  int64_t Modified(const std::string& relative) {
    struct stat info {};
    if (::stat(drive().HostPath(relative).c_str(), &info) != 0) return -1;
    return int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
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
  ASSERT_TRUE(Start({"1,J,N", "2,J,N"}));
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

// Indexes that are there are looked at once each: one no older than its
// table is opened as it is, one older is built again by the pass, as a
// missing one is; the start goes on with its start index either way.
TEST_F(IndexPassStartTest, OnlyIndexesOlderThanTheTableAreBuiltAgain) {
  WriteBigTable();
  const std::vector<std::string> both = {"1,J,N", "2,J,N"};
  ASSERT_TRUE(Read(both));
  const std::string naam = ReadFile("KLANT.IX1");
  const std::string plaats = ReadFile("KLANT.IX2");
  struct Case {
    bool ageNaam;
    bool agePlaats;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ageNaam ? "IX1 ouder" : "IX1 nieuw") +
                 (c.agePlaats ? ", IX2 ouder" : ", IX2 nieuw"));
    if (c.ageNaam) AgeFile("KLANT.IX1", 3600);
    if (c.agePlaats) AgeFile("KLANT.IX2", 3600);
    const int64_t naamBefore = Modified("KLANT.IX1");
    const int64_t plaatsBefore = Modified("KLANT.IX2");
    ASSERT_TRUE(Start(both));
    EXPECT_EQ(currentIndex, 1);
    ASSERT_TRUE(mainIndex.open);
    IndexCursor cursor(mainIndex);
    cursor.SeekToFirst();
    EXPECT_TRUE(cursor.ok());
    CloseCurrentIndex();
    EXPECT_EQ(Modified("KLANT.IX1") != naamBefore, c.ageNaam);
    EXPECT_EQ(Modified("KLANT.IX2") != plaatsBefore, c.agePlaats);
    EXPECT_TRUE(ReadFile("KLANT.IX1") == naam) << "the name index differs";
    EXPECT_TRUE(ReadFile("KLANT.IX2") == plaats) << "the place index differs";
  }
}

}  // namespace
