// libFuzzer target over the sorted index build: the keys of the input, for
// records 1, 2, ... in order, go through the sort (in memory so small that
// nearly every input writes runs to scratch files) and the bottom-up load.
// Walking the index must then give every pair once, in (key, record)
// order, and every page but the root must hold 5 to 10 items.
//
// Input layout: byte 0 is the key length (taken modulo 30, plus 1); then
// keys, each a length byte (taken modulo 32) followed by that many key
// bytes; a key's length byte with bit 5 set (32..63) repeats the key before
// it instead, so that short inputs also give runs of equal keys.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "dos/io_result.h"
#include "fuzz_drive.h"
#include "index/index_cursor.h"
#include "index/index_file.h"
#include "index/key_sort.h"
#include "index/page_cache.h"
#include "index/tree_load.h"
#include "table/table.h"

namespace {

FuzzDrive& TheDrive() {
  static FuzzDrive* drive = [] {
    FuzzDrive* d = &TheFuzzDrive("fuzz_index_build");
    InitIndexCache(kMinCacheSlots);
    return d;
  }();
  return *drive;
}

std::string HostFile(const std::string& name) {
  std::ifstream in(TheDrive().root + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t Int32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TheDrive();
  const int keyLength = 1 + data[0] % 30;
  std::vector<std::pair<std::string, int32_t>> pairs;
  for (size_t at = 1; at < size;) {
    const uint8_t length = data[at++];
    std::string key;
    if ((length & 0x20) != 0 && !pairs.empty()) {
      key = pairs.back().first;
    } else {
      const size_t n = std::min<size_t>(length % 32, size - at);
      key.assign(reinterpret_cast<const char*>(data + at), n);
      at += n;
    }
    if (key.empty()) key = " ";
    key.resize(std::min<size_t>(key.size(), keyLength));
    pairs.emplace_back(key, static_cast<int32_t>(pairs.size() + 1));
  }

  ResetIoResult();
  multiUser = false;
  KeySorter sorter(4096);
  for (const auto& [key, record] : pairs)
    if (!sorter.Add(key.data(), static_cast<int>(key.size()), record)) __builtin_trap();
  if (!sorter.Finish()) __builtin_trap();
  IndexFile index;
  if (!MakeIndex(index, "C:\\A.IX1", keyLength)) __builtin_trap();
  const LoadResult result = LoadTree(
      index, sorter.Count(), [&](SortedKey* pair) { return sorter.Next(pair); },
      [] { return true; });
  if (result != LoadResult::kDone) __builtin_trap();
  CloseIndex(index);
  if (!index.ok) __builtin_trap();

  const std::string bytes = HostFile("A.IX1");
  const size_t pageSize = IndexPageSize(keyLength);
  const int32_t root = Int32At(bytes, 8);
  for (size_t page = 1; page * pageSize < bytes.size(); ++page) {
    const int count = static_cast<uint8_t>(bytes[page * pageSize]);
    if (count > kMaxItems || (static_cast<int32_t>(page) != root && count < kMinItems))
      __builtin_trap();
  }
  std::sort(pairs.begin(), pairs.end());
  if (!OpenIndex(index, "C:\\A.IX1", keyLength)) __builtin_trap();
  IndexCursor cursor(index);
  size_t seen = 0;
  for (cursor.SeekToFirst(); cursor.ok(); cursor.NextKey(), ++seen) {
    if (seen >= pairs.size() || cursor.key() != pairs[seen].first ||
        cursor.record() != pairs[seen].second)
      __builtin_trap();
  }
  if (seen != pairs.size()) __builtin_trap();
  CloseIndex(index);
  return 0;
}
