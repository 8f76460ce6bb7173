/*
 * Checks a sorted list of texts that ignores case, and the scrolling window in which a user picks
 * one of them. The first tests work on the list alone: ListOf builds it, and the find and step
 * functions move its current position, which counts from 1, with 0 for no entry. The later tests
 * queue key presses on a recording console before they call PickFromList, and then read back the
 * result, the flag for a listed text and the screen shots taken on the way.
 */
#include <memory>
#include <string>
#include <vector>
#include <optional>

#include "screen/pick_list.h"
#include "screen/colours.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "support/recording_console.h"
#include "host/seam.h"

namespace {

// Copies the first count slots and leaves out the rest of the storage, so lists compare by their
// contents and not by their capacity.
std::vector<std::string> Entries(const PickList& list) {
  return std::vector<std::string>(list.entries.begin(), list.entries.begin() + list.count);
}

// An add that is refused fails the calling test, so a test that wants a full list must pass a
// capacity that still holds its texts.
PickList ListOf(const std::vector<std::string>& texts, int entryLength = 12, int capacity = 50) {
  PickList list;
  EXPECT_TRUE(CreatePickList(list, entryLength, capacity));
  for (const std::string& text : texts) EXPECT_TRUE(AddEntry(list, text));
  return list;
}

TEST(PickList, EntriesStandInOrderAndAnEqualOneGoesInFront) {
  // Here b goes in first, A lands before it, and a, equal to A when case is ignored, is put in
  // front of A.
  PickList list = ListOf({"b", "A", "a"});
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"a", "A", "b"}));
  list = ListOf({"MAP.DEF", "MAIN.DEF", "MA", "Z", "AB.CFG", "MAIN.DEFX"});
  EXPECT_EQ(Entries(list),
            (std::vector<std::string>{"AB.CFG", "MA", "MAIN.DEF", "MAIN.DEFX", "MAP.DEF", "Z"}));
}

TEST(PickList, FindEntryRestsOnTheFirstEntryNotBelowTheText) {
  PickList list = ListOf({"B.CFG", "D.CFG", "F.CFG", "H.CFG"});
  struct Case {
    std::string text;
    bool found;
    int current;
  };
  const Case cases[] = {
      {"A", true, 1}, {"b.cfg", true, 1}, {"C", true, 2},  {"F.CFG", true, 3},
      {"G", true, 4}, {"H.CFG", true, 4}, {"I", false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindEntry(list, c.text), c.found) << c.text;
    EXPECT_EQ(list.current, c.current) << c.text;
  }
  FindEntry(list, "Z");
  NextEntry(list);  // from no entry to the first
  EXPECT_EQ(CurrentEntry(list), "B.CFG");

  PickList empty = ListOf({});
  EXPECT_FALSE(FindEntry(empty, "A"));
  EXPECT_EQ(CurrentEntry(empty), "");
}

TEST(PickList, SteppingPastAnEndLeavesNoEntryThenWraps) {
  PickList list = ListOf({"A", "B", "C"});
  FindEntry(list, "A");
  // Position 0 works as an extra stop between the last entry and the first, so going back from A
  // takes two steps to reach C.
  PrevEntry(list);
  EXPECT_EQ(list.current, 0);
  EXPECT_EQ(CurrentEntry(list), "");
  PrevEntry(list);
  EXPECT_EQ(CurrentEntry(list), "C");
  NextEntry(list);
  EXPECT_EQ(list.current, 0);
  NextEntry(list);
  EXPECT_EQ(CurrentEntry(list), "A");
}

TEST(PickList, HasEntryIgnoresCaseAndKeepsTheCurrentEntry) {
  PickList list = ListOf({"DEMO.DEF", "KLANT.CFG"});
  FindEntry(list, "KLANT.CFG");
  // HasEntry wants the whole text to match. DEMO is no entry, although FindEntry would rest on
  // DEMO.DEF for it.
  EXPECT_TRUE(HasEntry(list, "demo.def"));
  EXPECT_FALSE(HasEntry(list, "DEMO"));
  EXPECT_FALSE(HasEntry(list, "ZZZ"));
  EXPECT_EQ(list.current, 2);
}

TEST(PickList, FullListsRefuseAndLongTextsAreCut) {
  // The sixteen letters are cut to the entry length of 12. X then fills the second and last slot,
  // so Y is refused and count stays 2.
  PickList list = ListOf({"ABCDEFGHIJKLMNOP"}, 12, 2);
  EXPECT_EQ(Entries(list), std::vector<std::string>{"ABCDEFGHIJKL"});
  EXPECT_TRUE(AddEntry(list, "X"));
  EXPECT_FALSE(AddEntry(list, "Y"));
  EXPECT_EQ(list.count, 2);
  FreePickList(list);
  EXPECT_EQ(list.capacity, 0);
  EXPECT_EQ(list.count, 0);
  EXPECT_FALSE(AddEntry(list, "Z"));
}

class PickFromListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_.emplace();
    ResetScreen();
    InitKeyboard();
    InitLineEditor();
    InitPickList();
    // The seven rows put row 21, where the pick is made, in the middle, and the twelve columns
    // match the entry length ListOf uses by default.
    SetPickListWindow(67, 18, 78, 24);
    list =
        ListOf({"A.CFG", "B.DEF", "C.CFG", "KLANT.DEF", "MAIN.DEF", "MAP.DEF", "X.CFG", "Y.CFG"});
  }
  std::string Pick(const std::string& proposal, bool& present) {
    return PickFromList(list, proposal, 67, 21, present);
  }
  // Screen positions count from 1 and the stored rows from 0, so row 21 is index 20 and column 67
  // is offset 66.
  std::string ShotText(size_t shot, int row) {
    return console().shots.at(shot).rows.at(row - 1).substr(66, 12);
  }
  void TearDown() override { console_.reset(); }
  RecordingConsole& console() { return **console_; }
  PickList list;

 private:
  std::optional<host::Scoped<RecordingConsole>> console_;
};

TEST_F(PickFromListTest, TypingCompletesAndFreeTextClicks) {
  // After MA the field is completed to MAIN.DEF. No entry begins with MAX, so the X makes it a
  // free text, which sounds one click and comes back in capitals with present cleared.
  console().PushText("ma");
  console().PushText("X");
  console().PushKey(kKeyEnter);
  bool present = true;
  EXPECT_EQ(Pick("", present), "MAX");
  EXPECT_FALSE(present);
  EXPECT_EQ(ShotText(2, 21), "MAIN.DEF    ");  // after M and A
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{115, 8}}));
  EXPECT_EQ(console().Text(67, 21, 12), "MAX         ");
}

TEST_F(PickFromListTest, TheWindowShowsThreeEntriesAboveAndThreeBelow) {
  console().PushKey(kKeyEnter);
  bool present = false;
  EXPECT_EQ(Pick("KLANT.DEF", present), "KLANT.DEF");
  EXPECT_TRUE(present);
  const std::vector<std::string> rows = {"A.CFG",    "B.DEF",   "C.CFG", "KLANT.DEF",
                                         "MAIN.DEF", "MAP.DEF", "X.CFG"};
  for (int row = 18; row <= 24; ++row) {
    std::string expected = rows[row - 18];
    expected.resize(12, ' ');
    EXPECT_EQ(ShotText(0, row), expected) << row;
  }
  EXPECT_EQ(console().shots[0].Attr(67, 18), frameColour);
  // Index 16 and offset 64 are row 17 and column 65: the corner lies one row above the window and
  // two columns to its left.
  EXPECT_EQ(static_cast<uint8_t>(console().shots[0].rows[16][64]), 218);  // frame above row 18
}

TEST_F(PickFromListTest, ArrowAndPageKeysMoveThroughTheList) {
  struct Case {
    const char* proposal;
    std::vector<uint8_t> keys;
    std::string result;
  };
  // The initials in the list run A, B, C, K, M, M, X, Y. Two page-downs from C.CFG thus go to
  // KLANT.DEF and then to MAIN.DEF, the first of the two under M, and a page-down from Y.CFG wraps
  // to A.CFG.
  const Case cases[] = {
      {"A.CFG", {kKeyUp}, "Y.CFG"},  // from the first to the last
      {"Y.CFG", {kKeyDown}, "A.CFG"},
      {"D", {kKeyDown}, "KLANT.DEF"},         // not an entry: the one at or after it
      {"MAP.DEF", {kKeyPgUp}, "MAIN.DEF"},    // first entry of the initial
      {"MAIN.DEF", {kKeyPgUp}, "KLANT.DEF"},  // then the previous initial present
      {"A.CFG", {kKeyPgUp}, "Y.CFG"},
      {"C.CFG", {kKeyPgDn, kKeyPgDn}, "MAIN.DEF"},
      {"Y.CFG", {kKeyPgDn}, "A.CFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposal);
    for (uint8_t key : c.keys) console().PushExt(key);
    console().PushKey(kKeyEnter);
    bool present = false;
    EXPECT_EQ(Pick(c.proposal, present), c.result);
    EXPECT_TRUE(present);
  }
}

TEST_F(PickFromListTest, CancellingGivesBackTheProposal) {
  // The X had already been completed to X.CFG, as shot 1 shows, yet Escape drops that text.
  console().PushText("X");
  console().PushKey(kKeyEscape);
  bool present = true;
  EXPECT_EQ(Pick("NIEUW.CFG", present), "NIEUW.CFG");
  EXPECT_FALSE(present);
  EXPECT_EQ(ShotText(1, 21), "X.CFG       ");
}

}  // namespace
