#include "index_fixture.h"

#include <random>

#include "dos/io_result.h"
#include "index/index_build.h"
#include "index/key_sort.h"
#include "index/page_cache.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "table/table.h"

void IndexTest::SetUp() {
  console_.emplace();
  ResetScreen();
  InitKeyboard();
  InitLineEditor();
  ResetIoResult();
  InitIndexCache(kMinCacheSlots);
  SetIndexBuildMemory(0);
  multiUser = false;
  currentRecord = 0;
  indexChanged = false;
}

Entries RandomEntries(unsigned seed, int count, int maxLength) {
  std::mt19937 random(seed);
  Entries entries;
  for (int r = 1; r <= count; ++r) {
    std::string key;
    const int length = 1 + static_cast<int>(random() % maxLength);
    for (int i = 0; i < length; ++i) key += static_cast<char>('A' + random() % 26);
    entries.emplace_back(key, r);
  }
  return entries;
}

namespace {
std::vector<std::string> installedKeys;
void InstalledKeys(int32_t& record, std::string& key) {
  if (record > static_cast<int32_t>(installedKeys.size())) return;
  key = installedKeys[record - 1];
  keyValid = true;
}
}  // namespace

void InstallKeys(std::vector<std::string> keys) {
  installedKeys = std::move(keys);
  InstallKeySource(InstalledKeys);
}

std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at byte " + std::to_string(at);
}

void IndexTest::TearDown() {
  SetIndexBuildMemory(0);
  ResetScreen();
  InitKeyboard();
  console_.reset();
}

void IndexTest::MakeWithEntries(IndexFile& index, const std::string& name, int keyLength,
                                const Entries& entries) {
  ASSERT_TRUE(MakeIndex(index, DosPath(name), keyLength));
  for (const auto& [key, record] : entries) {
    AddKey(index, key, record);
    ASSERT_TRUE(index.ok) << key << " " << record;
  }
  CloseIndex(index);
  ASSERT_TRUE(index.ok);
  ASSERT_TRUE(OpenIndex(index, DosPath(name), keyLength));
}

Entries IndexTest::WalkForward(IndexFile& index) {
  IndexCursor cursor(index);
  Entries seen;
  for (cursor.SeekToFirst(); cursor.ok(); cursor.NextKey())
    seen.emplace_back(cursor.key(), cursor.record());
  return seen;
}

Entries IndexTest::WalkBackward(IndexFile& index) {
  IndexCursor cursor(index);
  Entries seen;
  for (cursor.SeekToLast(); cursor.ok(); cursor.PrevKey())
    seen.emplace_back(cursor.key(), cursor.record());
  return seen;
}

int32_t IndexTest::Int32At(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes.at(offset + i));
  return static_cast<int32_t>(v);
}

DiskPage IndexTest::PageAt(const std::string& bytes, int keyLength, int32_t page) {
  const size_t pageSize = 10 * keyLength + 95;
  const size_t base = pageSize * page;
  DiskPage p;
  p.count = static_cast<uint8_t>(bytes.at(base));
  p.leftmost = Int32At(bytes, base + 1);
  for (int i = 0; i < p.count; ++i) {
    const size_t item = base + 5 + (keyLength + 9) * i;
    p.records.push_back(Int32At(bytes, item));
    p.children.push_back(Int32At(bytes, item + 4));
    p.keys.push_back(bytes.substr(item + 9, static_cast<uint8_t>(bytes.at(item + 8))));
  }
  return p;
}
