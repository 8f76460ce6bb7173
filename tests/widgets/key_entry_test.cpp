// EnterKey through the headless console.
#include <string>

#include "index/index_build.h"
#include "widgets/key_entry.h"
#include "index_fixture.h"
#include "screen/colours.h"
#include "screen/key_codes.h"
#include "table/table.h"

namespace {

const char* const kKeys[] = {"BAKKER", "DEKKER", "JANSEN",  "MAAS", "MEIER",
                             "MEIJER", "MULDER", "PIETERS", "VOS",  "WIT"};
constexpr int kColumn = 30;

class KeyEntryTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    Entries entries;
    for (int i = 0; i < 10; ++i) entries.emplace_back(kKeys[i], 101 + i);
    MakeWithEntries(index, "KEY.IX1", 10, entries);
  }
  // The field (10 columns at kColumn) of row `row` as shown when key n was read.
  std::string FieldAt(size_t shot, int row) {
    return console().shots.at(shot).rows.at(row - 1).substr(kColumn - 1, 10);
  }
  static std::string Padded(const std::string& text) {
    return text + std::string(10 - text.size(), ' ');
  }
  // The proposal with the record number of the current card.
  std::string Enter(const std::string& proposal, int row = 14) {
    cursor.Remember(proposal, currentRecord);
    return EnterKey(cursor, kColumn, row);
  }
  IndexFile index;
  IndexCursor cursor{index};
};

TEST_F(KeyEntryTest, TypingCompletesFromTheIndexAndRefusesWhatNoKeyBeginsWith) {
  console().PushText("mei");
  console().PushText("X");
  console().PushKey(kKeyEnter);
  EXPECT_EQ(Enter(""), "MEIER");
  ASSERT_EQ(console().shots.size(), 5u);
  EXPECT_EQ(FieldAt(3, 14), Padded("MEIER"));  // after M, E, I
  EXPECT_EQ(console().shots[3].column, kColumn + 3);
  EXPECT_EQ(FieldAt(4, 14), Padded("MEIER"));  // the X refused
  EXPECT_EQ(console().shots[4].column, kColumn + 3);
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{85, 123}}));
  EXPECT_EQ(cursor.record(), 105);
  EXPECT_TRUE(keyValid);
}

TEST_F(KeyEntryTest, ArrowAndPageKeysMoveThroughTheIndex) {
  struct Case {
    const char* proposal;
    std::vector<uint8_t> keys;
    std::vector<std::string> shown;  // the field after each key
  };
  const Case cases[] = {
      {"BAKKER", {kKeyUp}, {"WIT"}},    // the smallest goes to the greatest
      {"WIT", {kKeyDown}, {"BAKKER"}},  // and back
      {"MEIER", {kKeyDown, kKeyDown, kKeyUp}, {"MEIJER", "MULDER", "MEIJER"}},
      {"KOK", {kKeyDown}, {"MAAS"}},  // not a key: the first key after it
      {"KOK", {kKeyUp}, {"JANSEN"}},
      {"MEIJER", {kKeyPgUp, kKeyPgUp, kKeyPgUp}, {"MAAS", "JANSEN", "DEKKER"}},
      {"BAKKER", {kKeyPgUp}, {"WIT"}},  // from the smallest to the greatest
      {"DEKKER", {kKeyPgDn, kKeyPgDn}, {"JANSEN", "MAAS"}},
      {"WIT", {kKeyPgDn}, {"BAKKER"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposal);
    console().shots.clear();
    for (uint8_t key : c.keys) console().PushExt(key);
    console().PushKey(kKeyEnter);
    const std::string result = Enter(c.proposal);
    EXPECT_EQ(result, c.shown.back());
    ASSERT_EQ(console().shots.size(), c.keys.size() + 1);
    for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(FieldAt(i + 1, 14), Padded(c.shown[i]));
    EXPECT_TRUE(cursor.FindKey(result, 0));
  }
}

TEST_F(KeyEntryTest, AnEmptyProposalStartsOnTheSmallestKey) {
  console().PushKey(kKeyEnter);
  EXPECT_EQ(Enter(""), "BAKKER");
  EXPECT_EQ(FieldAt(0, 14), Padded("BAKKER"));
  EXPECT_EQ(cursor.record(), 101);
}

TEST_F(KeyEntryTest, CancellingGivesBackTheProposalAndItsRecord) {
  currentRecord = 103;
  console().PushText("V");
  console().PushKey(kKeyEscape);
  EXPECT_EQ(Enter("JANSEN"), "JANSEN");
  EXPECT_EQ(FieldAt(1, 14), Padded("VOS"));
  EXPECT_EQ(cursor.record(), 103);
  EXPECT_EQ(console().Text(kColumn, 14, 10), Padded("JANSEN"));
}

// The list window: the field's column, rows field - 5 .. field + 5 held
// within rows 2..24, the keys before the current one above it (nearest
// first), those after it below, blank past either end.
TEST_F(KeyEntryTest, TheListWindowShowsTheNeighbouringKeys) {
  struct Case {
    const char* proposal;
    int row;
    int top, bottom;
    std::vector<std::string> rows;  // top..bottom
  };
  const Case cases[] = {
      {"MEIER", 3, 2, 8, {"MAAS", "MEIER", "MEIJER", "MULDER", "PIETERS", "VOS", "WIT"}},
      {"MEIER",
       22,
       17,
       24,
       {"", "BAKKER", "DEKKER", "JANSEN", "MAAS", "MEIER", "MEIJER", "MULDER"}},
      // Not a key: the field gets the key that follows, which is also the
      // first row below, the key the position rests on.
      {"KOK",
       14,
       9,
       19,
       {"", "", "BAKKER", "DEKKER", "JANSEN", "MAAS", "MAAS", "MEIER", "MEIJER", "MULDER",
        "PIETERS"}},
      // Above every key: an empty field, the greatest keys above, nothing below.
      {"ZZZ", 14, 9, 19, {"MEIJER", "MULDER", "PIETERS", "VOS", "WIT", "", "", "", "", "", ""}},
      {"WIT",
       14,
       9,
       19,
       {"MEIER", "MEIJER", "MULDER", "PIETERS", "VOS", "WIT", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.proposal) + " on row " + std::to_string(c.row));
    console().Fill('.', 7);
    console().shots.clear();
    console().PushKey(kKeyEnter);
    Enter(c.proposal, c.row);
    ASSERT_EQ(console().shots.size(), 1u);
    const auto& shown = console().shots[0].rows;
    ASSERT_EQ(static_cast<int>(c.rows.size()), c.bottom - c.top + 1);
    for (int row = c.top; row <= c.bottom; ++row) {
      EXPECT_EQ(FieldAt(0, row), Padded(c.rows[row - c.top])) << "row " << row;
      if (row != c.row) {
        EXPECT_EQ(console().shots[0].Attr(kColumn, row), frameColour);
      }
    }
    // The frame lies around the rows, one blank column from them.
    EXPECT_EQ(static_cast<uint8_t>(shown[c.top - 2][kColumn - 3]), 218) << "top left corner";
    EXPECT_EQ(static_cast<uint8_t>(shown[c.bottom][kColumn + 10]), 217) << "bottom right corner";
    EXPECT_EQ(shown[c.top - 1][kColumn - 2], ' ');
    // Closed again: the screen as it was, but for the field.
    EXPECT_EQ(console().Text(kColumn - 2, c.top, 2), "..");
    EXPECT_EQ(console().Text(kColumn, c.row + (c.row < 24 ? 1 : -1), 10), std::string(10, '.'));
  }
}

}  // namespace
