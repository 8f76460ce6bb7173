// Adding, finding and walking keys, checked against the bytes of the file
// where the layout is the point.
#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "index/index_file.h"
#include "index/page_cache.h"
#include "index_fixture.h"
#include "table/table.h"

namespace {

std::string Key(int i) {
  char text[8];
  std::snprintf(text, sizeof text, "K%04d", i);
  return text;
}

Entries Ascending(int n) {
  Entries entries;
  for (int i = 1; i <= n; ++i) entries.emplace_back(Key(i), i);
  return entries;
}

class IndexTreeTest : public IndexTest {};

TEST_F(IndexTreeTest, NewFileHasOnlyItsHeader) {
  IndexFile index;
  ASSERT_TRUE(MakeIndex(index, DosPath("NEW.IX1"), 10));
  CloseIndex(index);
  const std::string bytes = FileBytes("NEW.IX1");
  ASSERT_EQ(bytes.size(), 195u);
  EXPECT_EQ(Int32At(bytes, 0), -1);
  EXPECT_EQ(Int32At(bytes, 4), 0);
  EXPECT_EQ(Int32At(bytes, 8), 0);
  EXPECT_EQ(static_cast<uint8_t>(bytes[12]) | static_cast<uint8_t>(bytes[13]) << 8, 195);
  EXPECT_EQ(Int32At(bytes, 14), 2);  // 1 when made, one header write at closing
  EXPECT_EQ(bytes.find_first_not_of('\0', 18), std::string::npos);
}

TEST_F(IndexTreeTest, ChangeCounterIs3002AfterThreeKeysAndOneHeaderWrite) {
  IndexFile index;
  ASSERT_TRUE(MakeIndex(index, DosPath("C.IX1"), 5));
  EXPECT_EQ(index.changeCounter, 1);
  for (int i = 1; i <= 3; ++i) {
    AddKey(index, Key(i), i);
  }
  CloseIndex(index);
  EXPECT_EQ(Int32At(FileBytes("C.IX1"), 14), 3002);
}

TEST_F(IndexTreeTest, EleventhKeyIntoAFullRootLeafSplitsIt) {
  IndexFile index;
  MakeWithEntries(index, "S.IX1", 10, Ascending(11));
  const std::string bytes = FileBytes("S.IX1");
  ASSERT_EQ(bytes.size(), 4u * 195);  // header + 3 pages
  const int32_t root = Int32At(bytes, 8);
  EXPECT_EQ(root, 3);
  const DiskPage top = PageAt(bytes, 10, root);
  ASSERT_EQ(top.count, 1);
  EXPECT_EQ(top.keys[0], Key(6));
  const DiskPage left = PageAt(bytes, 10, top.leftmost);
  const DiskPage right = PageAt(bytes, 10, top.children[0]);
  EXPECT_EQ(left.keys, (std::vector<std::string>{Key(1), Key(2), Key(3), Key(4), Key(5)}));
  EXPECT_EQ(right.keys, (std::vector<std::string>{Key(7), Key(8), Key(9), Key(10), Key(11)}));
  EXPECT_EQ(left.leftmost, 0);
  EXPECT_EQ(right.children, (std::vector<int32_t>(5, 0)));
}

// The split keeps the first five of the eleven items, sends the sixth up and
// moves the last five, wherever the new item falls among them.
TEST_F(IndexTreeTest, SplitWithTheNewItemAtEveryPlace) {
  for (int place = 0; place <= 10; ++place) {
    SCOPED_TRACE(place);
    Entries entries;
    std::vector<std::string> all;
    for (int i = 0; i < 10; ++i) entries.emplace_back(Key(10 * (i + 1)), i + 1);
    const std::string added = Key(10 * place + 5);
    entries.emplace_back(added, 99);
    for (const auto& e : entries) all.push_back(e.first);
    std::sort(all.begin(), all.end());

    IndexFile index;
    MakeWithEntries(index, "P.IX1", 5, entries);
    const std::string bytes = FileBytes("P.IX1");
    const DiskPage top = PageAt(bytes, 5, Int32At(bytes, 8));
    ASSERT_EQ(top.count, 1);
    EXPECT_EQ(top.keys[0], all[5]);
    EXPECT_EQ(PageAt(bytes, 5, top.leftmost).keys,
              std::vector<std::string>(all.begin(), all.begin() + 5));
    EXPECT_EQ(PageAt(bytes, 5, top.children[0]).keys,
              std::vector<std::string>(all.begin() + 6, all.end()));
    CloseIndex(index);
  }
}

TEST_F(IndexTreeTest, AscendingKeysFillEveryPageButTheLastOfALevelWithFive) {
  IndexFile index;
  MakeWithEntries(index, "A.IX1", 5, Ascending(700));
  const std::string bytes = FileBytes("A.IX1");
  std::vector<int32_t> level{Int32At(bytes, 8)};
  int levels = 0;
  while (!level.empty()) {
    ++levels;
    std::vector<int32_t> below;
    for (size_t i = 0; i < level.size(); ++i) {
      const DiskPage page = PageAt(bytes, 5, level[i]);
      if (i + 1 < level.size()) {
        EXPECT_EQ(page.count, 5) << "level " << levels << " page " << i;
      }
      if (page.leftmost != 0) {
        below.push_back(page.leftmost);
        for (int32_t child : page.children) below.push_back(child);
      }
    }
    level = below;
  }
  EXPECT_GE(levels, 4);
  EXPECT_EQ(WalkForward(index), Ascending(700));
}

TEST_F(IndexTreeTest, EqualKeysStandInTheOrderOfTheirRecordNumbers) {
  IndexFile index;
  Entries entries;
  const int records[] = {3, 1, 2, 30, 12, 7, 25, 18, 4, 9, 14, 21, 5};  // more than a page
  for (int r : records) entries.emplace_back("JANSEN", r);
  entries.emplace_back("AAA", 8);
  entries.emplace_back("ZZZ", 6);
  MakeWithEntries(index, "E.IX1", 6, entries);
  Entries expected{{"AAA", 8}};
  std::vector<int> sorted(std::begin(records), std::end(records));
  std::sort(sorted.begin(), sorted.end());
  for (int r : sorted) expected.emplace_back("JANSEN", r);
  expected.emplace_back("ZZZ", 6);
  EXPECT_EQ(WalkForward(index), expected);
}

TEST_F(IndexTreeTest, WalkingPastEitherEndWrapsAroundOnTheNextStep) {
  IndexFile index;
  MakeWithEntries(index, "W.IX1", 5, Ascending(30));
  IndexCursor cursor(index);
  cursor.ClearKey();
  cursor.PrevKey();
  EXPECT_TRUE(cursor.ok());
  EXPECT_EQ(cursor.key(), Key(30));  // from no position: the greatest key

  cursor.NextKey();
  EXPECT_FALSE(cursor.ok());
  EXPECT_EQ(cursor.key(), "");
  EXPECT_EQ(cursor.record(), 0);
  cursor.NextKey();
  EXPECT_TRUE(cursor.ok());
  EXPECT_EQ(cursor.key(), Key(1));

  cursor.PrevKey();
  EXPECT_FALSE(cursor.ok());
  EXPECT_EQ(cursor.record(), 0);
  cursor.PrevKey();
  EXPECT_EQ(cursor.key(), Key(30));
}

TEST_F(IndexTreeTest, SearchKeyRestsOnTheFirstEntryNotBelowTheKey) {
  IndexFile index;
  MakeWithEntries(index, "K.IX1", 5, {{"BAKER", 1}, {"MEIER", 2}, {"MEIER", 3}, {"VOS", 4}});
  struct Case {
    std::string searched;
    bool found;
    std::string key;
    int32_t record;
  };
  const Case cases[] = {
      {"A", true, "BAKER", 1},      // below every key: the smallest
      {"MEIER", true, "MEIER", 2},  // the first of equal keys
      {"MEI", true, "MEIER", 2},   {"N", true, "VOS", 4},
      {"VOS", true, "VOS", 4},     {"W", false, "", 0},  // above every key
      {"", true, "BAKER", 1},
  };
  IndexCursor cursor(index);
  for (const Case& c : cases) {
    cursor.Remember("", 77);
    cursor.SearchKey(c.searched);
    EXPECT_EQ(cursor.ok(), c.found) << c.searched;
    EXPECT_EQ(cursor.key(), c.key) << c.searched;
    EXPECT_EQ(cursor.record(), c.record) << c.searched;
  }
  cursor.SearchKey("W");
  cursor.NextKey();  // a failed search leaves no position
  EXPECT_EQ(cursor.key(), "BAKER");
}

TEST_F(IndexTreeTest, FindKeyRestsOnTheWantedRecordOrTheKeysFirstEntry) {
  IndexFile index;
  Entries entries;
  for (int r = 1; r <= 40; ++r) entries.emplace_back(r % 2 ? "ODD" : "EVEN", r);
  entries.emplace_back("ZULU", 50);
  MakeWithEntries(index, "F.IX1", 4, entries);
  struct Case {
    std::string key;
    int32_t wanted;
    bool found;
    int32_t record;  // where it rests
    std::string restKey;
  };
  const Case cases[] = {
      {"ODD", 31, true, 31, "ODD"},  // several pages into the run of equal keys
      {"ODD", 1, true, 1, "ODD"},
      {"ODD", 2, true, 1, "ODD"},      // absent record: the key's first entry
      {"ZULU", 99, true, 50, "ZULU"},  // absent record after the last entry of the index
      {"EVEN", 40, true, 40, "EVEN"},
      {"FOX", 5, false, 1, "ODD"},  // absent key: the entry that follows
      {"ZZ", 5, false, 0, ""},      // nothing follows
  };
  IndexCursor cursor(index);
  for (const Case& c : cases) {
    EXPECT_EQ(cursor.FindKey(c.key, c.wanted), c.found) << c.key << " " << c.wanted;
    EXPECT_EQ(cursor.record(), c.record) << c.key << " " << c.wanted;
    EXPECT_EQ(cursor.key(), c.restKey) << c.key << " " << c.wanted;
  }
  // The position is the entry found: the walk goes on from there.
  cursor.FindKey("ODD", 2);
  cursor.NextKey();
  EXPECT_EQ(cursor.record(), 3);
}

TEST_F(IndexTreeTest, KeysLongerThanTheKeyLengthAreCut) {
  IndexFile index;
  ASSERT_TRUE(MakeIndex(index, DosPath("L.IX1"), 4));
  AddKey(index, "ABCDEFG", 1);
  CloseIndex(index);
  ASSERT_TRUE(OpenIndex(index, DosPath("L.IX1"), 4));
  IndexCursor cursor(index);
  EXPECT_TRUE(cursor.FindKey("ABCDXYZ", 1));
  EXPECT_EQ(cursor.key(), "ABCD");
  const std::string bytes = FileBytes("L.IX1");
  EXPECT_EQ(PageAt(bytes, 4, 1).keys, std::vector<std::string>{"ABCD"});
}

TEST_F(IndexTreeTest, WrongKeyLengthIsRefusedWithTheMessage) {
  IndexFile index;
  MakeWithEntries(index, "T.IX1", 10, Ascending(3));
  CloseIndex(index);
  console().PushKey(13);
  EXPECT_FALSE(OpenIndex(index, DosPath("T.IX1"), 12));
  EXPECT_FALSE(index.ok);
  EXPECT_FALSE(index.open);
  EXPECT_TRUE(console().Showed("Indexbestand heeft onjuiste veld- of paginalengte !"));
  EXPECT_TRUE(OpenIndex(index, DosPath("T.IX1"), 10));  // closed again: opens once more
}

// Random keys with duplicates against a model: both walks, and searches for
// keys present and absent.
TEST_F(IndexTreeTest, RandomKeysAgreeWithASortedModel) {
  std::mt19937 random(7);
  std::set<Entry> model;
  Entries added;
  for (int r = 1; r <= 3000; ++r) {
    std::string key;
    const int length = 1 + random() % 6;
    for (int i = 0; i < length; ++i) key += static_cast<char>('A' + random() % 4);
    added.emplace_back(key, r);
    model.emplace(key, r);
  }
  IndexFile index;
  MakeWithEntries(index, "R.IX1", 6, added);
  const Entries sorted(model.begin(), model.end());
  EXPECT_EQ(WalkForward(index), sorted);
  EXPECT_EQ(WalkBackward(index), Entries(sorted.rbegin(), sorted.rend()));

  IndexCursor cursor(index);
  for (int i = 0; i < 500; ++i) {
    std::string key;
    const int length = random() % 7;
    for (int j = 0; j < length; ++j) key += static_cast<char>('A' + random() % 5);
    const auto expected = model.lower_bound(Entry{key, INT32_MIN});
    cursor.SearchKey(key);
    if (expected == model.end()) {
      EXPECT_FALSE(cursor.ok()) << key;
    } else {
      EXPECT_EQ(Entry(cursor.key(), cursor.record()), *expected) << key;
      // The position is on it: one step back gives the entry before.
      cursor.PrevKey();
      if (expected == model.begin()) {
        EXPECT_FALSE(cursor.ok());
      } else {
        EXPECT_EQ(Entry(cursor.key(), cursor.record()), *std::prev(expected)) << key;
      }
    }
  }
}

TEST_F(IndexTreeTest, FilesDoNotDependOnTheSizeOfThePageCache) {
  std::mt19937 random(11);
  Entries entries;
  for (int r = 1; r <= 5000; ++r) {
    std::string key;
    const int length = 1 + random() % 12;
    for (int i = 0; i < length; ++i) key += static_cast<char>('A' + random() % 26);
    entries.emplace_back(key, r);
  }
  std::string files[3];
  const int slots[3] = {kMinCacheSlots, 40, 100000};
  for (int i = 0; i < 3; ++i) {
    InitIndexCache(slots[i]);
    IndexFile index;
    MakeWithEntries(index, "B.IX1", 12, entries);
    CloseIndex(index);
    files[i] = FileBytes("B.IX1");
  }
  EXPECT_GT(files[0].size(), 500u * 215);
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(files[0], files[2]);
}

TEST_F(IndexTreeTest, ChangeCounterWrapsAroundAsA32BitValue) {
  IndexFile index;
  ASSERT_TRUE(MakeIndex(index, DosPath("Z.IX1"), 3));
  index.changeCounter = INT32_MAX - 500;  // some 2.1 million keys added
  AddKey(index, "A", 1);
  EXPECT_TRUE(index.ok);
  EXPECT_EQ(index.changeCounter, static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) + 500u));
  CloseIndex(index);
  EXPECT_EQ(Int32At(FileBytes("Z.IX1"), 14),
            NextHeaderWriteCounter(static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) + 500u)));
  ASSERT_TRUE(OpenIndex(index, DosPath("Z.IX1"), 3));
  EXPECT_EQ(WalkForward(index), (Entries{{"A", 1}}));
}

// More pages than 16-bit page numbers can address.
TEST_F(IndexTreeTest, PageNumbersBeyond32767) {
  IndexFile index;
  ASSERT_TRUE(MakeIndex(index, DosPath("BIG.IX1"), 1));
  const int keys = 200000;
  for (int r = 1; r <= keys; ++r) {
    AddKey(index, "X", r);
    ASSERT_TRUE(index.ok) << r;
  }
  CloseIndex(index);
  ASSERT_TRUE(OpenIndex(index, DosPath("BIG.IX1"), 1));
  EXPECT_GT(index.recordsInFile, 32768);
  int32_t expected = 0;
  IndexCursor cursor(index);
  for (cursor.SeekToFirst(); cursor.ok(); cursor.NextKey()) ASSERT_EQ(cursor.record(), ++expected);
  EXPECT_EQ(expected, keys);
  EXPECT_TRUE(cursor.FindKey("X", keys - 3));
  EXPECT_EQ(cursor.record(), keys - 3);
}

}  // namespace
