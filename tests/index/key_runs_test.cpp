// The pairs of a sort in memory and the merge of runs: both in the order of
// the index (CompareKeyBytes), also where keys share their first eight bytes.
#include "index/key_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "index/index_format.h"

namespace {

struct Pair {
  std::string key;
  int32_t record;
};

// Keys that meet in every way two keys can: the same first eight bytes with
// other bytes after them, one the start of the other within and past eight
// bytes, zero bytes (a shorter key's prefix is padded with zeros), bytes
// above 127, and the same key with other records.
std::vector<Pair> TrickyPairs() {
  const std::string zero(1, '\0');
  const std::vector<std::string> keys = {"JANSEN",
                                         "JANSEN" + zero,
                                         "JANSE",
                                         "JANSENIUS",
                                         "JANSENIUT",
                                         "JANSENIU",
                                         "JANSENI",
                                         "ABCDEFGH",
                                         "ABCDEFGH" + zero,
                                         "ABCDEFGHI",
                                         "ABCDEFG",
                                         zero,
                                         "",
                                         "\x82LAN",
                                         "\xff\xff\xff\xff",
                                         "19901024",
                                         "19901023",
                                         "1990102",
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123",
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0124",
                                         "A",
                                         "A" + zero + "B",
                                         "A" + zero};
  // Each key three times: with records in the order of adding, against
  // it, and again with it.
  std::vector<Pair> pairs;
  for (int32_t copy = 0; copy < 3; ++copy) {
    for (size_t i = 0; i < keys.size(); ++i) {
      const auto n = static_cast<int32_t>(i);
      pairs.push_back({keys[i], copy == 1 ? 500 - n : 100 * copy + n});
    }
  }
  return pairs;
}

std::vector<Pair> InIndexOrder(std::vector<Pair> pairs) {
  std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    return CompareKeyBytes(a.key.data(), static_cast<int>(a.key.size()), b.key.data(),
                           static_cast<int>(b.key.size()), a.record, b.record) < 0;
  });
  return pairs;
}

std::string Shown(const std::vector<Pair>& pairs) {
  std::string text;
  for (const Pair& p : pairs) {
    for (char c : p.key)
      text +=
          c >= ' ' && c < 127 ? std::string(1, c) : "\\" + std::to_string(static_cast<uint8_t>(c));
    text += "/" + std::to_string(p.record) + " ";
  }
  return text;
}

TEST(KeyRunsTest, PairsInMemorySortInIndexOrder) {
  const std::vector<Pair> pairs = TrickyPairs();
  SortPairs sort;
  for (const Pair& p : pairs) sort.Add(p.key.data(), static_cast<int>(p.key.size()), p.record);
  sort.Sort();
  std::vector<Pair> sorted;
  for (size_t i = 0; i < pairs.size(); ++i) {
    const SortedKey k = sort.At(i);
    sorted.push_back({std::string(k.key, static_cast<size_t>(k.length)), k.record});
  }
  EXPECT_EQ(Shown(sorted), Shown(InIndexOrder(pairs)));
}

TEST(KeyRunsTest, RunsMergeInIndexOrder) {
  // The pairs dealt out over three runs, each sorted and written to its
  // scratch file, then merged.
  const std::vector<Pair> pairs = TrickyPairs();
  std::vector<std::unique_ptr<SortRun>> runs;
  std::vector<PairSource*> sources;
  for (size_t r = 0; r < 3; ++r) {
    SortPairs sort;
    for (size_t i = r; i < pairs.size(); i += 3)
      sort.Add(pairs[i].key.data(), static_cast<int>(pairs[i].key.size()), pairs[i].record);
    sort.Sort();
    runs.push_back(std::make_unique<SortRun>());
    ASSERT_EQ(runs.back()->Write(sort), host::kDosOk);
    runs.back()->StartReading(64);
    sources.push_back(runs.back().get());
  }
  RunMerge merge(sources);
  std::vector<Pair> merged;
  for (;;) {
    SortedKey k;
    bool has = false;
    ASSERT_EQ(merge.Next(&k, &has), host::kDosOk);
    if (!has) break;
    merged.push_back({std::string(k.key, static_cast<size_t>(k.length)), k.record});
  }
  EXPECT_EQ(Shown(merged), Shown(InIndexOrder(pairs)));
}

}  // namespace
