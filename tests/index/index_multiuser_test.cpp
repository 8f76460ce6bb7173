// Two processes on one index file: one builds a new index in its place while
// the other walks; the walker notices the change and walks on from the new
// state of the file, also when the other deleted the file and made it anew.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dos/data_file.h"
#include "dos/file_ops.h"
#include "index/index_build.h"
#include "index/key_sort.h"
#include "index/page_cache.h"
#include "index_fixture.h"
#include "table/table.h"

namespace {

std::vector<std::string> buildKeys;  // the keys of records 1, 2, ... for the builder

void BuildKeySource(int32_t& record, std::string& key) {
  if (record > static_cast<int32_t>(buildKeys.size())) return;
  key = buildKeys[record - 1];
  keyValid = true;
}

std::vector<std::string> Keys(char initial, int from, int to, int step) {
  std::vector<std::string> keys;
  for (int i = from; i <= to; i += step) {
    char key[8];
    std::snprintf(key, sizeof key, "%c%03d", initial, i);
    keys.push_back(key);
  }
  return keys;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The entries of a table built from keys, from the first one not below key on.
Entries From(const std::vector<std::string>& keys, const std::string& key) {
  Entries all;
  for (size_t i = 0; i < keys.size(); ++i) all.emplace_back(keys[i], static_cast<int32_t>(i + 1));
  std::sort(all.begin(), all.end());
  Entries tail;
  for (const Entry& e : all)
    if (e.first >= key) tail.push_back(e);
  return tail;
}

Entries WalkOn(IndexCursor& cursor) {
  Entries seen;
  for (; cursor.ok(); cursor.NextKey()) seen.emplace_back(cursor.key(), cursor.record());
  return seen;
}

class IndexMultiUserTest : public IndexTest {};

TEST_F(IndexMultiUserTest, AWalkerFollowsAnIndexRebuiltByAnotherProcess) {
  const std::vector<std::string> first = Keys('A', 1, 300, 1);
  const std::vector<std::string> second = Concat(Keys('A', 1, 299, 2), Keys('B', 1, 100, 1));
  const std::vector<std::string> third = Concat(Keys('C', 1, 50, 1), Keys('A', 5, 9, 1));
  const std::vector<std::string> fourth = Keys('D', 1, 120, 1);
  const std::string path = DosPath("SHARED.IX1");
  InstallKeySource(BuildKeySource);
  buildKeys = first;
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, path, 4));

  int go[2], done[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t builder = fork();
  ASSERT_GE(builder, 0);
  if (builder == 0) {
    // The other station: three rebuilds, each when the walker asks for it;
    // the first two over the file, the last one after deleting it.
    const struct {
      const std::vector<std::string>* keys;
      bool deleteFirst;
    } rebuilds[] = {{&second, false}, {&third, false}, {&fourth, true}};
    for (const auto& r : rebuilds) {
      char byte = 0;
      if (read(go[0], &byte, 1) != 1) _exit(2);
      buildKeys = *r.keys;
      if (r.deleteFirst && !DeleteFile(path)) _exit(4);
      IndexFile rebuilt;
      const bool ok = BuildIndex(rebuilt, path, 4);
      CloseIndex(rebuilt);
      byte = ok ? 1 : 0;
      if (write(done[1], &byte, 1) != 1) _exit(3);
    }
    _exit(0);
  }
  auto rebuild = [&] {
    char byte = 1;
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    ASSERT_EQ(read(done[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1) << "the other station's build";
  };

  multiUser = true;
  IndexCursor cursor(index);
  cursor.ClearKey();
  RefreshIndex(cursor, false);
  for (int i = 0; i < 10; ++i) cursor.NextKey();
  ASSERT_EQ(cursor.key(), "A010");
  EXPECT_GT(CachedPageCount(index, false), 0);
  RefreshIndex(cursor, false);
  EXPECT_TRUE(console().tones.empty()) << "nothing changed yet";

  rebuild();
  RefreshIndex(cursor, false);
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>{{190, 8}}));
  EXPECT_TRUE(indexChanged);
  EXPECT_EQ(CachedPageCount(index, false), 0);
  EXPECT_FALSE(cursor.Valid());
  cursor.SearchKey(cursor.key());  // still A010, which the new file lacks
  EXPECT_EQ(WalkOn(cursor), From(second, "A010"));

  // The second time with re-find: the position is found again at once.
  indexChanged = false;
  ASSERT_TRUE(cursor.FindKey("A007", 4));
  rebuild();
  RefreshIndex(cursor, true);
  EXPECT_TRUE(indexChanged);
  EXPECT_EQ(console().tones.size(), 2u);
  ASSERT_TRUE(cursor.ok());
  EXPECT_EQ(cursor.key(), "A007");
  EXPECT_EQ(cursor.record(), 53);  // its record number in the third table
  EXPECT_EQ(WalkOn(cursor), From(third, "A007"));

  // The third time the file is deleted and made anew: the walker, which
  // still holds the deleted file, reads the one that now has its name.
  indexChanged = false;
  rebuild();
  RefreshIndex(cursor, false);
  EXPECT_TRUE(indexChanged);
  EXPECT_EQ(console().tones, (std::vector<FakeConsole::Sound>(3, {190, 8})));
  EXPECT_FALSE(cursor.Valid());
  EXPECT_EQ(WalkForward(index), From(fourth, ""));
  RefreshIndex(cursor, false);
  EXPECT_EQ(console().tones.size(), 3u) << "the new file is not news twice";

  int status = 0;
  ASSERT_EQ(waitpid(builder, &status, 0), builder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  multiUser = false;
  CloseIndex(index);
  InstallKeySource(nullptr);
}

// A station browses while another rebuilds a big index the sorting way:
// every card it is shown meanwhile is one of the old index or of the new
// one, and once the rebuild is done it walks exactly the new entries.
TEST_F(IndexMultiUserTest, AStationBrowsingWhileABigIndexIsRebuiltShowsTheRightCards) {
  const std::vector<std::string> old = Keys('A', 1, 900, 1);
  std::vector<std::string> rebuiltKeys;
  for (const auto& [key, record] : RandomEntries(9, 60000, 8)) rebuiltKeys.push_back(key);
  const std::string path = DosPath("BIG.IX1");
  InstallKeySource(BuildKeySource);
  buildKeys = old;
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, path, 8));
  std::set<Entry> either;
  for (const Entry& e : From(old, "")) either.insert(e);
  for (const Entry& e : From(rebuiltKeys, "")) either.insert(e);

  const pid_t builder = fork();
  ASSERT_GE(builder, 0);
  if (builder == 0) {
    buildKeys = rebuiltKeys;
    InstallKeySource(BuildKeySource, [] { return kMostRecordsAddedInPlace + 1; });
    SetIndexBuildMemory(64 << 10);  // runs on scratch files too
    IndexFile rebuilt;
    const bool ok = BuildIndex(rebuilt, path, 8);
    CloseIndex(rebuilt);
    _exit(ok ? 0 : 1);
  }
  multiUser = true;
  IndexCursor cursor(index);
  int status = 0;
  int steps = 0, strange = 0;
  bool done = false;
  while (!done) {
    done = waitpid(builder, &status, WNOHANG) == builder;
    // A read that falls into the moment the file is emptied is shown and
    // answered; what counts is the cards shown.
    for (int i = 0; i < 20; ++i) console().Answer(13);
    RefreshIndex(cursor, true);
    if (!cursor.ok()) cursor.ClearKey();
    cursor.NextKey();
    console().answers.clear();
    ++steps;
    if (cursor.ok() && either.count({cursor.key(), cursor.record()}) == 0) ++strange;
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(strange, 0) << "cards of neither index among " << steps << " steps";
  RefreshIndex(cursor, false);
  EXPECT_EQ(WalkForward(index), From(rebuiltKeys, ""));
  multiUser = false;
  CloseIndex(index);
  InstallKeySource(nullptr);
}

// Runs what another station does in a process of its own, and waits for it.
void AsAnotherStation(const std::function<bool()>& work) {
  std::fflush(nullptr);
  const pid_t station = fork();
  ASSERT_GE(station, 0);
  if (station == 0) _exit(work() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(station, &status, 0), station);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other station's work";
}

TEST_F(IndexMultiUserTest, AnIndexEmptiedByAnotherStationLeavesNoCachedPageBehind) {
  // The other station's rebuild gives a file of the same size and change
  // counter, so only the moment it stood empty shows that it changed.
  const std::vector<std::string> before = Keys('A', 1, 300, 1);
  const std::vector<std::string> after = Keys('E', 1, 300, 1);
  const std::string path = DosPath("EMPTIED.IX1");
  InstallKeySource(BuildKeySource);
  buildKeys = before;
  IndexFile index;
  ASSERT_TRUE(BuildIndex(index, path, 4));
  multiUser = true;
  IndexCursor cursor(index);
  for (int i = 0; i < 10; ++i) cursor.NextKey();
  ASSERT_EQ(cursor.key(), "A010");
  ASSERT_GT(CachedPageCount(index, false), 0);

  AsAnotherStation([&] {
    DataFile file;
    if (!CreateFile(file, path, 1)) return false;  // emptied, the new pages not yet written
    CloseFile(file);
    return true;
  });
  RefreshIndex(cursor, true);
  EXPECT_FALSE(cursor.ok());
  EXPECT_EQ(CachedPageCount(index, false), 0);
  EXPECT_FALSE(cursor.Valid());

  AsAnotherStation([&] {
    buildKeys = after;
    IndexFile rebuilt;
    const bool ok = BuildIndex(rebuilt, path, 4);
    CloseIndex(rebuilt);
    return ok;
  });
  RefreshIndex(cursor, false);
  ASSERT_TRUE(cursor.ok());
  EXPECT_EQ(WalkForward(index), From(after, ""));

  multiUser = false;
  CloseIndex(index);
  InstallKeySource(nullptr);
}

}  // namespace
