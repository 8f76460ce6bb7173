// Damaged index files: refused when opened, or the operation ends with
// ok() false; never a crash or an endless walk.
#include <string>

#include "index/page_cache.h"
#include "index_fixture.h"
#include "screen/key_codes.h"
#include "table/table.h"

namespace {

constexpr int kKeyLength = 4;
constexpr int kPageSize = 10 * kKeyLength + 95;
constexpr int kKeys = 300;

class IndexDamageTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    Entries entries;
    for (int i = 1; i <= kKeys; ++i) entries.emplace_back("K" + std::to_string(100 + i), i);
    IndexFile index;
    MakeWithEntries(index, "D.IX1", kKeyLength, entries);
    CloseIndex(index);
    good_ = FileBytes("D.IX1");
  }
  static void Put32(std::string& bytes, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes[offset + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
  }
  static size_t ChildOffset(int32_t page, int item) {  // item 0: the leftmost child
    return kPageSize * page + (item == 0 ? 1 : 5 + (kKeyLength + 9) * (item - 1) + 4);
  }
  int32_t Root() const { return Int32At(good_, 8); }
  int32_t FirstChild(int32_t page) const { return PageAt(good_, kKeyLength, page).leftmost; }
  std::string good_;
};

// Runs every kind of operation over the damaged file and checks that each
// ends; returns whether some operation failed.
bool Exercise(IndexFile& index) {
  bool failed = false;
  int steps = 0;
  IndexCursor cursor(index);
  for (cursor.SeekToFirst(); cursor.ok() && steps < 100000; cursor.NextKey()) ++steps;
  EXPECT_LT(steps, 100000) << "forward walk ended";
  failed |= steps != kKeys;
  steps = 0;
  for (cursor.SeekToLast(); cursor.ok() && steps < 100000; cursor.PrevKey()) ++steps;
  EXPECT_LT(steps, 100000) << "backward walk ended";
  failed |= steps != kKeys;
  for (const char* key : {"K101", "K250", "K400", "A", ""}) {
    cursor.SearchKey(key);
    failed |= !cursor.ok() && std::string(key) != "K400";
    cursor.FindKey(key, 9999);
  }
  return failed;
}

TEST_F(IndexDamageTest, DamagedHeadersAreRefusedWhenOpened) {
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  const Case cases[] = {
      {"root beyond the file", 8, 5000},
      {"negative root", 8, -3},
      {"root with too many items", 0, 0},  // patched below: the root's item count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good_;
    if (c.offset == 8)
      Put32(bytes, 8, c.value);
    else
      bytes[kPageSize * Root()] = 11;
    drive_.WriteHostFile("D.IX1", bytes);
    console().shots.clear();
    console().Answer(kKeyEnter);
    IndexFile index;
    EXPECT_FALSE(OpenIndex(index, DosPath("D.IX1"), kKeyLength));
    EXPECT_FALSE(index.open);
    EXPECT_TRUE(console().Showed("Indexbestand C:\\D.IX1 is beschadigd."));
    EXPECT_EQ(CachedPageCount(index, false), 0);
  }
}

TEST_F(IndexDamageTest, FilesShorterThanTheirHeaderAreRefused) {
  for (size_t length : {0, 17, kPageSize - 1}) {
    drive_.WriteHostFile("D.IX1", good_.substr(0, length));
    console().Answer(kKeyEnter);
    IndexFile index;
    EXPECT_FALSE(OpenIndex(index, DosPath("D.IX1"), kKeyLength)) << length;
  }
}

TEST_F(IndexDamageTest, DamagedPagesEndTheOperationWithIndexOkFalse) {
  struct Case {
    const char* what;
    void (*patch)(std::string& bytes, int32_t root, int32_t child);
  };
  const Case cases[] = {
      {"item count above 10", [](std::string& b, int32_t,
                                 int32_t child) { b[kPageSize * child] = static_cast<char>(200); }},
      {"child page beyond the file",
       [](std::string& b, int32_t, int32_t child) { Put32(b, ChildOffset(child, 2), 70000); }},
      {"negative child page",
       [](std::string& b, int32_t, int32_t child) { Put32(b, ChildOffset(child, 0), -1); }},
      {"a page that leads back to the root",
       [](std::string& b, int32_t root, int32_t child) { Put32(b, ChildOffset(child, 1), root); }},
      {"a page that leads back to itself",
       [](std::string& b, int32_t, int32_t child) { Put32(b, ChildOffset(child, 0), child); }},
      {"two items sharing one subtree",
       [](std::string& b, int32_t root, int32_t) {
         Put32(b, ChildOffset(root, 1), Int32At(b, ChildOffset(root, 0)));
       }},
      {"file cut short",
       [](std::string& b, int32_t, int32_t) { b.resize(b.size() - 3 * kPageSize - 7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good_;
    c.patch(bytes, Root(), FirstChild(Root()));
    drive_.WriteHostFile("D.IX1", bytes);
    for (int i = 0; i < 3; ++i) console().Answer(kKeyEnter);
    console().shots.clear();
    IndexFile index;
    ASSERT_TRUE(OpenIndex(index, DosPath("D.IX1"), kKeyLength));
    EXPECT_TRUE(Exercise(index));
    // Shown once for the open file, however often the damage is met.
    EXPECT_EQ(console().answers.size(), 2u);
    EXPECT_TRUE(console().Showed("Indexbestand C:\\D.IX1 is beschadigd."));
    CloseIndex(index);
    console().answers.clear();
  }
}

TEST_F(IndexDamageTest, TheUndamagedFilePassesTheSameOperations) {
  IndexFile index;
  ASSERT_TRUE(OpenIndex(index, DosPath("D.IX1"), kKeyLength));
  EXPECT_FALSE(Exercise(index));
  EXPECT_TRUE(console().shots.empty());
}

}  // namespace
