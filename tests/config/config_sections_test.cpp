// The configuration reader on usable card files: indexes opened or built,
// the sections that need an index first, settings, layouts' raw lines, the
// start index and switching indexes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "cards/memo_text.h"
#include "config/card_layout.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "index/index_cursor.h"
#include "config/settings.h"
#include "index/index_file.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/key_codes.h"
#include "support/card_file.h"
#include "table/table.h"

namespace {

const std::vector<TestField> kFields = {
    {"NAAM", 'C', 40},     {"PLAATS", 'C', 20}, {"GEBDAT", 'D', 8},
    {"BEDRAG", 'N', 8, 2}, {"LID", 'L', 1},
};
const std::vector<TestRecord> kRecords = {
    {{"Jansen", "Utrecht", "19700101", "12.50", "J"}},
    {{"de Vries", "Amsterdam", "19650312", "100.00", "N"}},
    {{"Bakker", "Zwolle", "19811224", "7.00", "J"}},
};

class ConfigSectionsTest : public CardFileTest {
 protected:
  void SetUp() override {
    CardFileTest::SetUp();
    WriteFile("KLANT.DBF", DbfBytes(kFields, kRecords));
  }

  // A main configuration of version 2.10 with one index over NAAM, then lines.
  bool ReadMain(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {"@1", "2.10", "@11", "1,J,N"};
    all.insert(all.end(), lines.begin(), lines.end());
    WriteLines("KLANT.DEF", all);
    std::string name = "KLANT";
    return ReadConfiguration(name, true, true);
  }

  void Close() {
    CloseCurrentIndex();
    CloseTable(mainTable);
    ResetConfiguration();
  }

  // The keys of the open index in order.
  std::vector<std::string> IndexKeys() {
    std::vector<std::string> keys;
    IndexCursor cursor(mainIndex);
    for (cursor.SeekToFirst(); cursor.ok(); cursor.NextKey()) keys.push_back(cursor.key());
    return keys;
  }
};

// A missing index is built, and so is one older than its table; one no
// older than its table is opened as it is.
TEST_F(ConfigSectionsTest, MissingIndexIsBuiltAndAnExistingOneOpened) {
  ASSERT_TRUE(ReadMain({}));
  EXPECT_TRUE(FileThere("KLANT.IX1"));
  EXPECT_EQ(IndexKeys(), (std::vector<std::string>{"BAKKER", "DE VRIES", "JANSEN"}));
  Close();
  // A fourth record in the table, its time set back: the index is kept.
  std::vector<TestRecord> four = kRecords;
  four.push_back({{"Aarts", "Ede"}});
  WriteFile("KLANT.DBF", DbfBytes(kFields, four));
  AgeFile("KLANT.DBF", 10);
  ASSERT_TRUE(ReadMain({}));
  EXPECT_EQ(IndexKeys().size(), 3u);
  Close();
  // The index's time set back further: it is older and built again.
  AgeFile("KLANT.IX1", 20);
  ASSERT_TRUE(ReadMain({}));
  EXPECT_EQ(IndexKeys(), (std::vector<std::string>{"AARTS", "BAKKER", "DE VRIES", "JANSEN"}));
  EXPECT_EQ(console().keysRead, 0);
}

TEST_F(ConfigSectionsTest, SectionsAboveThirtyFollowAUsableIndex) {
  EXPECT_TRUE(ReadMain({"@99", "wat dan ook", "@31", "%61", "30"}));
  EXPECT_EQ(normalColour, 30);
  EXPECT_EQ(console().keysRead, 0);
}

TEST_F(ConfigSectionsTest, LastIndexDecidesAndAnEleventhLineCountsAsSuccess) {
  struct Case {
    std::vector<std::string> indexLines;
    bool usable;
    bool firstNamed;  // index 1 does not open: its line is named
  } cases[] = {
      {{"99,N,N"}, false, false},
      {{"1", "99"}, false, false},
      {{"99", "1"}, true, true},
      {{"1", "2", "3", "4", "5", "1", "2", "3", "4", "99"}, false, false},
      {{"1", "2", "3", "4", "5", "1", "2", "3", "4", "99", "7"}, true, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"@1", "2.10", "@30"};
    lines.insert(lines.end(), c.indexLines.begin(), c.indexLines.end());
    WriteLines("K.DEF", lines);
    WriteFile("K.DBF", DbfBytes(kFields, kRecords));
    if (c.firstNamed) AnswerKey(kKeyEnter);
    std::string name = "K";
    EXPECT_EQ(ReadConfiguration(name, true, true), c.usable) << c.indexLines.size();
    EXPECT_EQ(AnswersLeft(), 0u) << c.indexLines.size();
    Close();
  }
}

TEST_F(ConfigSectionsTest, StartIndexIsMadeCurrentAtTheEnd) {
  struct Case {
    int start;
    int current;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {44, 1}};
  for (const Case& c : cases) {
    startIndex = c.start;
    ASSERT_TRUE(ReadMain({"@11", "2,N,N", "3,N,N"})) << c.start;
    EXPECT_EQ(currentIndex, c.current) << c.start;
    EXPECT_TRUE(mainIndex.open);
    EXPECT_EQ(startIndex, 1) << "the start index is used once";
    Close();
  }
}

TEST_F(ConfigSectionsTest, UnusableStartIndexFallsBackToTheFirst) {
  startIndex = 2;
  ASSERT_TRUE(ReadMain({"@11", "99,N,N", "2,N,N"}));
  EXPECT_EQ(currentIndex, 1);
  EXPECT_TRUE(mainIndex.open);
}

// When neither the start index nor index 1 opens, the line of index 1 is
// named once and the session goes on with the first index that opens.
TEST_F(ConfigSectionsTest, AnIndexThatOpensIsFoundWhenStartAndFirstDoNot) {
  struct Case {
    int start;
    std::vector<std::string> indexLines;
    int current;
  } cases[] = {
      {1, {"0,J,N", "2,N,N"}, 2},
      {1, {"99,J,N", "2,N,N", "3,N,N"}, 2},
      {3, {"99,N,N", "99,N,N", "0,N,N", "3,N,N"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.indexLines.front() + " start " + std::to_string(c.start));
    std::vector<std::string> lines = {"@1", "2.10", "@11"};
    lines.insert(lines.end(), c.indexLines.begin(), c.indexLines.end());
    lines.insert(lines.end(), {"@31", "%61", "3"});
    WriteLines("KLANT.DEF", lines);
    startIndex = c.start;
    AnswerKey(kKeyEnter);
    std::string name = "KLANT";
    ASSERT_TRUE(ReadConfiguration(name, true, true));
    EXPECT_TRUE(ShownAtKeyRead("Regel 4 van het configuratiebestand KLANT.DEF is onjuist."));
    EXPECT_EQ(AnswersLeft(), 0u);
    EXPECT_EQ(currentIndex, c.current);
    EXPECT_TRUE(mainIndex.open);
    EXPECT_EQ(IndexKeys().size(), kRecords.size());
    Close();
  }
}

TEST_F(ConfigSectionsTest, SwitchIndexSkipsUnusableIndexesAndKeepsTheCard) {
  ASSERT_TRUE(ReadMain({"@11", "99,N,N", "2,N,N"}));
  ASSERT_EQ(currentIndex, 1);
  currentRecord = 2;
  IndexCursor cursor(mainIndex);
  SwitchIndex(true, cursor);  // 1 -> 3, skipping 2
  EXPECT_EQ(currentIndex, 3);
  EXPECT_EQ(cursor.key(), "AMSTERDAM");
  ASSERT_TRUE(cursor.FindKey());
  EXPECT_EQ(cursor.record(), 2);
  SwitchIndex(true, cursor);  // 3 -> 1 (wraps)
  EXPECT_EQ(currentIndex, 1);
  EXPECT_EQ(cursor.key(), "DE VRIES");
  SwitchIndex(false, cursor);  // 1 -> 3 (wraps), skipping 2
  EXPECT_EQ(currentIndex, 3);
}

TEST_F(ConfigSectionsTest, SwitchIndexWithOneIndexOpensItAgain) {
  ASSERT_TRUE(ReadMain({}));
  currentRecord = 3;
  IndexCursor cursor(mainIndex);
  SwitchIndex(false, cursor);
  EXPECT_EQ(currentIndex, 1);
  EXPECT_TRUE(mainIndex.open);
  EXPECT_EQ(cursor.key(), "BAKKER");
}

TEST_F(ConfigSectionsTest, SwitchIndexEndsWhenNoIndexCanBeOpened) {
  struct Case {
    int from;  // currentIndex when switching starts
    bool forward;
    int ends;  // currentIndex afterwards
  } cases[] = {
      {1, true, 1},
      {2, false, 2},
      {3, false, 1},  // the F5 menu's choice of the last index, plus one
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ReadMain({"@11", "2,N,N"}));
    // Neither index can be opened any more.
    indexDefs[1].fieldNumber = 99;
    indexDefs[2].fieldNumber = 99;
    currentIndex = c.from;
    EXPECT_EXIT(
        {
          alarm(5);  // a switch that never ends is killed by the alarm
          IndexCursor cursor(mainIndex);
          SwitchIndex(c.forward, cursor);
          std::_Exit(currentIndex == c.ends && !mainIndex.open ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.from;
    Close();
  }
}

TEST_F(ConfigSectionsTest, SettingsOfSectionThirtyOne) {
  struct Case {
    int sub;
    const char* line;
    int (*value)();
    int expected;
  } cases[] = {
      {61, "23", [] { return int(normalColour); }, 23},
      {62, "11", [] { return int(frameColour); }, 11},
      {63, "3", [] { return int(menuColour); }, 3},
      {64, "4", [] { return int(menuHighlightColour); }, 4},
      {65, "5", [] { return int(highColour); }, 5},
      {66, "6", [] { return int(reverseColour); }, 6},
      {67, "kleur 8", [] { return int(fieldColour); }, 8},
      {68, "9", [] { return int(messageColour); }, 9},
      {69, "geen getal", [] { return int(errorColour); }, 14},
      {71, "50", [] { return beepLengthPercent; }, 50},
      {72, "200%", [] { return beepPitchPercent; }, 200},
      {53, "4096", [] { return int(memoBufferSize); }, 4096},
      {53, "veel", [] { return int(memoBufferSize); }, 2048},
      {51, "Nee", [] { return int(autoSaveCard); }, 0},
      {51, "ja", [] { return int(autoSaveCard); }, 1},
      {55, "N", [] { return int(showTableName); }, 0},
      {55, "Y", [] { return int(showTableName); }, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ReadMain({"@31", "%" + std::to_string(c.sub), c.line})) << c.sub;
    EXPECT_EQ(c.value(), c.expected) << c.sub << " " << c.line;
    Close();
  }
}

TEST_F(ConfigSectionsTest, SharingAndWriteSwitches) {
  ASSERT_TRUE(ReadMain({"@51", "J", "@52", "N"}));
  EXPECT_TRUE(multiUser);
  EXPECT_FALSE(writeAllowed);
  EXPECT_FALSE(writeRights);
  Close();
  ASSERT_TRUE(ReadMain({"@52", "J"}));
  EXPECT_FALSE(multiUser);  // the temporary drive is not a network drive
  EXPECT_TRUE(writeRights);
  Close();
  // In a user configuration section 51 has no effect.
  WriteLines("KLANT.DEF", {"@1", "2.10", "@11", "1,J,N"});
  WriteLines("EIGEN.CFG", {"@1", "2.10", "@2", "KLANT", "@51", "J"});
  std::string name = "EIGEN.CFG";
  EXPECT_TRUE(ReadConfiguration(name, false, true));
  EXPECT_FALSE(multiUser);
}

TEST_F(ConfigSectionsTest, RawLinesInTheCardBackgroundAndUnderRawSubNumbers) {
  ASSERT_TRUE(ReadMain({"@59", "6,2", "@60", "\xDA\xC4\xC4\xBF  ", "", "  Naam:", "@61", "%1",
                        "NAAM      ,10,5,0", "%44", "abc  ", "", "%45", "  tekst  "}));
  EXPECT_EQ(cardLayout.backgroundRows, 3);  // the empty line is a background row
  ASSERT_EQ(cardLayout.items.count, 1);
  EXPECT_EQ(cardLayout.items[1].text44, "");  // the empty raw line reached the reader
  EXPECT_EQ(cardLayout.items[1].text45, "  tekst  ");
  // The box-drawing characters have the frame colour, the rest the normal one.
  EXPECT_EQ(cardLayout.BackgroundCell(1, 1).attr, frameColour);
  EXPECT_EQ(cardLayout.BackgroundCell(5, 1).attr, normalColour);
}

TEST_F(ConfigSectionsTest, BackgroundColoursFollowColoursReadLater) {
  ASSERT_TRUE(ReadMain({"@59", "2,1", "@60", "\xB3 x", "@31", "%62", "12", "%61", "3"}));
  EXPECT_EQ(cardLayout.BackgroundCell(1, 1).attr, 12);
  EXPECT_EQ(cardLayout.BackgroundCell(3, 1).attr, 3);
}

TEST_F(ConfigSectionsTest, LayoutLinesWithoutTheirHeaderAreRejected) {
  struct Case {
    std::vector<std::string> lines;
    int badLine;
  } cases[] = {
      {{"@60", "achtergrond"}, 6},
      {{"@61", "%1", "NAAM      ,1,1,0"}, 7},
      {{"@59", "3,2", "@61", "%13", "10"}, 9},
      {{"@63", "%1", "NAAM      ,0"}, 7},
  };
  for (const Case& c : cases) {
    AnswerKey(kKeyEnter);
    EXPECT_FALSE(ReadMain(c.lines));
    EXPECT_TRUE(ShownAtKeyRead("Regel " + std::to_string(c.badLine) +
                               " van het configuratiebestand KLANT.DEF is onjuist."))
        << c.badLine;
    Close();
  }
}

}  // namespace
