// IndexCursor: the rules of stepping at the ends of an index, cursors of
// their own over one file, positions a change of the file takes away, and
// the record number a holder follows.
#include "index/index_cursor.h"

#include <functional>
#include <string>
#include <vector>

#include "index_fixture.h"

namespace {

class IndexCursorTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    MakeWithEntries(index_, "C.IX1", 4, {{"D", 2}, {"B", 1}, {"F", 3}});
  }
  void TearDown() override {
    CloseIndex(index_);
    IndexTest::TearDown();
  }
  IndexFile index_;
};

TEST_F(IndexCursorTest, AtTheEndsAStepStaysOrGoesRound) {
  struct Case {
    const char* what;
    const char* from;  // the entry the cursor stands on first
    std::function<bool(IndexCursor&)> step;
    bool answer;
    std::string key;  // where it stands afterwards
    bool ok;
  };
  const Case cases[] = {
      {"next or stay, inside", "B", [](IndexCursor& c) { return c.NextOrStay(); }, true, "D", true},
      {"next or stay, at the last", "F", [](IndexCursor& c) { return c.NextOrStay(); }, false, "F",
       false},
      {"back or stay, inside", "D", [](IndexCursor& c) { return c.PrevOrStay(); }, true, "B", true},
      {"back or stay, at the first", "B", [](IndexCursor& c) { return c.PrevOrStay(); }, false, "B",
       false},
      {"next around, inside", "B", [](IndexCursor& c) { return c.NextAround(); }, true, "D", true},
      {"next around, at the last", "F", [](IndexCursor& c) { return c.NextAround(); }, false, "B",
       true},
      {"back around, at the first", "B", [](IndexCursor& c) { return c.PrevAround(); }, false, "F",
       true},
      {"search or last, found", "B",
       [](IndexCursor& c) {
         c.SearchOrLast("C");
         return true;
       },
       true, "D", true},
      {"search or last, above every key", "B",
       [](IndexCursor& c) {
         c.SearchOrLast("G");
         return true;
       },
       true, "F", true},
      {"search around, above every key", "F",
       [](IndexCursor& c) {
         c.SearchAround("G");
         return true;
       },
       true, "B", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IndexCursor cursor(index_);
    ASSERT_TRUE(cursor.FindKey(c.from, 0) || cursor.key() == c.from);
    EXPECT_EQ(c.step(cursor), c.answer);
    EXPECT_EQ(cursor.key(), c.key);
    EXPECT_EQ(cursor.ok(), c.ok);
    EXPECT_TRUE(cursor.Valid()) << "stands on an entry";
  }
}

TEST_F(IndexCursorTest, CursorsOverOneFileKeepPositionsOfTheirOwn) {
  IndexCursor forward(index_);
  IndexCursor backward(index_);
  forward.SeekToFirst();
  backward.SeekToLast();
  forward.NextKey();
  EXPECT_EQ(forward.key(), "D");
  EXPECT_EQ(backward.key(), "F");
  backward.PrevKey();
  backward.PrevKey();
  EXPECT_EQ(backward.key(), "B");
  forward.NextKey();
  EXPECT_EQ(forward.key(), "F") << "the other cursor's steps moved this one";

  // One that stands on another goes on from there, and the other stays.
  IndexCursor quiet(index_, CursorOptions{.quiet = true});
  quiet.StandOn(backward);
  quiet.NextKey();
  EXPECT_EQ(quiet.key(), "D");
  EXPECT_EQ(backward.key(), "B");
}

// Opening, closing or adding a key takes the position (a path into pages
// that may no longer be those) but not the key and record to find again.
TEST_F(IndexCursorTest, AChangeOfTheFileTakesThePositionAndKeepsTheEntry) {
  const struct {
    const char* what;
    std::function<void(IndexFile&)> change;
    const char* next;  // the key after D in the file as changed
  } changes[] = {
      {"opened again",
       [this](IndexFile& index) {
         CloseIndex(index);
         ASSERT_TRUE(OpenIndex(index, DosPath("C.IX1"), 4));
       },
       "F"},
      {"made anew with other keys",
       [this](IndexFile& index) {
         ASSERT_TRUE(MakeIndex(index, DosPath("C.IX1"), 4));
         AddKey(index, "A", 7);
         AddKey(index, "D", 2);
         AddKey(index, "E", 8);
       },
       "E"},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    MakeWithEntries(index_, "C.IX1", 4, {{"D", 2}, {"B", 1}, {"F", 3}});
    IndexCursor cursor(index_);
    ASSERT_TRUE(cursor.FindKey("D", 2));
    c.change(index_);
    EXPECT_FALSE(cursor.Valid());
    EXPECT_EQ(cursor.key(), "D");
    EXPECT_EQ(cursor.record(), 2);
    EXPECT_TRUE(cursor.FindKey());
    cursor.NextKey();
    EXPECT_TRUE(cursor.ok());
    EXPECT_EQ(cursor.key(), c.next);
    CloseIndex(index_);
  }
}

std::vector<int32_t> heard;
void Hear(int32_t record) { heard.push_back(record); }

// A holder that follows the record number hears every change of it, the
// failed step's 0 included, and nothing from a cursor of its own.
TEST_F(IndexCursorTest, TheListenerHearsEveryRecordTheCursorComesTo) {
  heard.clear();
  IndexCursor cursor(index_, CursorOptions{}, &Hear);
  const std::vector<std::function<void()>> steps = {
      [&] { cursor.SeekToFirst(); },   [&] { cursor.NextKey(); },
      [&] { cursor.NextKey(); },       [&] { cursor.NextKey(); },  // past the end
      [&] { cursor.PrevKey(); },       [&] { cursor.SearchKey("C"); },
      [&] { cursor.FindKey("B", 1); }, [&] { cursor.Remember("X", 9); },
  };
  for (const auto& step : steps) {
    step();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), cursor.record());
  }
  EXPECT_EQ(heard.back(), 9);
  const size_t before = heard.size();
  IndexCursor other(index_);
  other.SeekToLast();
  EXPECT_EQ(heard.size(), before);
}

}  // namespace
