// Memo texts: the memo buffer, the cutting into lines with and without word
// wrap, and the first memo line as a field's display text.

#include "cards/memo_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "cards/field_text.h"
#include "cards/table_slots.h"
#include "support/cards_test.h"
#include "support/temp_drive.h"

namespace {

using ::testing::ElementsAre;

class MemoLineTest : public CardsTest {
 protected:
  // Puts text into the memo buffer as a memo read from a file would be.
  int Load(const std::string& text) {
    EnsureMemoBuffer();
    std::memset(MemoBuffer(), 0, memoBufferSize);
    std::memcpy(MemoBuffer(), text.data(), text.size());
    return static_cast<int>(text.size());
  }
  // Every line up to the end of the memo (at most 10).
  std::vector<std::string> Lines(const std::string& text, int width, bool wrap) {
    int length = Load(text);
    int position = 0;
    std::vector<std::string> lines;
    while (!MemoEnded(position, length) && lines.size() < 10) {
      lines.push_back(NextMemoLine(position, length, width, wrap).str());
    }
    return lines;
  }
};

TEST_F(MemoLineTest, LinesEndAtReturnsAndTheEndMark) {
  EXPECT_THAT(Lines("Eerste regel\r\ntweede\x1A", 20, false),
              ElementsAre("Eerste regel", "tweede"));
  EXPECT_THAT(Lines("Eerste regel\r\ntweede\x1A", 20, true), ElementsAre("Eerste regel", "tweede"));
  EXPECT_THAT(Lines("a\r\n\r\nb\x1A", 20, false), ElementsAre("a", "", "b"));
}

TEST_F(MemoLineTest, SoftReturnsAreBlanksAndLineFeedsAreSkipped) {
  EXPECT_THAT(Lines("een\x8D"
                    "twee\ndrie\x1A",
                    20, false),
              ElementsAre("een tweedrie"));
}

TEST_F(MemoLineTest, AUtf8TableKeepsEachCharacterWhole) {
  const struct {
    const char* label;
    host::CodePage page;
    const char* memo;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      // "Í" is C3 8D: its second byte is no soft return.
      {"a 141 inside a character",
       host::kUtf8,
       "\xC3\x8Digo\x8D"
       "x\x1A",
       20,
       {"\xC3\x8Digo x"}},
      {"the same bytes in CP437",
       host::kCp437,
       "\xC3\x8Digo\x8D"
       "x\x1A",
       20,
       {"\xC3 igo x"}},
      {"a full line ends before a character it would cut",
       host::kUtf8,
       "ab\xC3\xA9"
       "cd\x1A",
       3,
       {"ab",
        "\xC3\xA9"
        "c",
        "d"}},
      {"a character wider than the line is cut all the same",
       host::kUtf8,
       "\xE2\x82\xAC\x1A",
       2,
       {"\xE2\x82", "\xAC"}},
  };
  UseFields({{"NOTITIE", 'M', 10}});
  for (const auto& c : cases) {
    table.codePage = c.page;
    EXPECT_EQ(Lines(c.memo, c.width, false), c.lines) << c.label;
  }
  table.codePage = host::kCp437;
}

TEST_F(MemoLineTest, WordWrap) {
  const struct {
    const char* memo;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"aaa bbb ccc\x1A", 6, {"aaa ", "bbb ", "ccc"}},
      {"aaa bbb ccc\x1A", 8, {"aaa bbb ", "ccc"}},
      {"Dit is een lange tekst\x1A", 10, {"Dit is ", "een lange ", "tekst"}},
      {"abcdefghij\x1A", 4, {"abcd", "efgh", "ij"}},  // a longer word is broken
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lines(c.memo, c.width, true), c.lines) << c.memo << " at " << c.width;
  }
}

TEST_F(MemoLineTest, WithoutWrapLinesAreCutAtTheWidth) {
  EXPECT_THAT(Lines("aaa bbb ccc\x1A", 6, false), ElementsAre("aaa bb", "b ccc"));
}

TEST_F(MemoLineTest, AnEmptyMemoHasEndedAtOnce) {
  int position = 0;
  EXPECT_TRUE(MemoEnded(position, 0));
  EXPECT_EQ(NextMemoLine(position, 0, 10, true).str(), "");
  EXPECT_EQ(position, 0);
}

TEST_F(MemoLineTest, ANewSizeTakesEffectAtTheNextNeed) {
  EnsureMemoBuffer();
  SetMemoBufferSize(4096);
  EXPECT_EQ(MemoBuffer(), nullptr);
  EnsureMemoBuffer();
  ASSERT_NE(MemoBuffer(), nullptr);
  EXPECT_EQ(memoBufferSize, 4096);
}

// Memos read from a memo file beside a table.
class MemoFileTest : public CardsTest {
 protected:
  void Open(const std::vector<std::string>& memos) {
    MemoTableFiles files = MemoTableBytes(memos, 10);
    drive_.WriteHostFile("KAART.DBT", files.dbt);
    drive_.WriteHostFile("KAART.DBF", files.dbf);
    ASSERT_TRUE(OpenTable(table, "C:\\KAART.DBF"));
    SetMainTableSlot(table);
  }
  std::string FirstLine(int record, int width) {
    currentRecord = record;
    EXPECT_TRUE(LoadCurrentRecord(table));
    return FieldDisplayText({.kind = 'M',
                             .field = 2,
                             .offset = 11,
                             .width = 10,
                             .displayWidth = width,
                             .slot = kMainSlot,
                             .withDateForm = true})
        .str();
  }
  void TearDown() override {
    CloseTable(table);
    CardsTest::TearDown();
  }
  TempDrive drive_;
};

TEST_F(MemoFileTest, AMemoFieldShowsItsFirstLine) {
  Open({"Eerste regel\r\ntweede", "Dit is een lange tekst"});
  EXPECT_EQ(FirstLine(1, 20), "Eerste regel        ");
  EXPECT_EQ(FirstLine(2, 10), "Dit is een");
  EXPECT_EQ(FirstLine(3, 10), "          ");  // no memo
  int length = LoadMemoText(kMainSlot, 2);
  EXPECT_EQ(length, 0);
  currentRecord = 1;
  ASSERT_TRUE(LoadCurrentRecord(table));
  length = LoadMemoText(kMainSlot, 2);
  EXPECT_EQ(length, 21);  // the end mark counts
}

TEST_F(MemoFileTest, ALongMemoIsCutAtTheBufferSize) {
  SetMemoBufferSize(512);
  Open({std::string(600, 'x')});
  currentRecord = 1;
  ASSERT_TRUE(LoadCurrentRecord(table));
  EXPECT_EQ(LoadMemoText(kMainSlot, 2), 512);
  EXPECT_EQ(MemoBuffer()[511], '\x1A');
}

}  // namespace
