#include "index/page_cache.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dos/error_text.h"
#include "host/exit.h"

#include "index/index_io.h"

IndexCacheCounters indexCacheCounters;
int64_t indexFaults = 0;

namespace {

// Slot metadata; the pages themselves are in `pages`, so that a page pointer
// gives its slot by subtraction.
struct SlotInfo {
  IndexFile* owner = nullptr;  // null: free
  int32_t number = 0;
  bool dirty = false;
  int older = -1;  // neighbours in the use list
  int newer = -1;
};

struct Cache {
  std::vector<IndexPage> pages;
  std::vector<SlotInfo> slots;
  int lru = -1;  // least recently used slot
  int mru = -1;  // most recently used slot
  // Open-addressing table of slot + 1 (0 = empty), keyed by owner and number.
  std::vector<int> table;
  size_t mask = 0;
  uint8_t scratch[kMaxPageSize] = {};
};

Cache* cache = nullptr;

size_t HashOf(const IndexFile* owner, int32_t number) {
  uint64_t h = reinterpret_cast<uintptr_t>(owner) >> 3;
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(number) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h ^ h >> 29);
}

int Lookup(const IndexFile* owner, int32_t number) {
  for (size_t i = HashOf(owner, number) & cache->mask;; i = (i + 1) & cache->mask) {
    const int entry = cache->table[i];
    if (entry == 0) return -1;
    const SlotInfo& info = cache->slots[entry - 1];
    if (info.owner == owner && info.number == number) return entry - 1;
  }
}

void TableInsert(int slot) {
  const SlotInfo& info = cache->slots[slot];
  size_t i = HashOf(info.owner, info.number) & cache->mask;
  while (cache->table[i] != 0) i = (i + 1) & cache->mask;
  cache->table[i] = slot + 1;
}

// Removes slot from the table, shifting later entries of its run back so
// that every entry stays reachable from its home position.
void TableErase(int slot) {
  size_t i = HashOf(cache->slots[slot].owner, cache->slots[slot].number) & cache->mask;
  while (cache->table[i] != slot + 1) i = (i + 1) & cache->mask;
  for (size_t j = (i + 1) & cache->mask;; j = (j + 1) & cache->mask) {
    const int entry = cache->table[j];
    if (entry == 0) break;
    const SlotInfo& info = cache->slots[entry - 1];
    const size_t home = HashOf(info.owner, info.number) & cache->mask;
    // The entry at j may move to i when its home does not lie in (i, j].
    const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (!between) {
      cache->table[i] = entry;
      i = j;
    }
  }
  cache->table[i] = 0;
}

void Unlink(int slot) {
  SlotInfo& info = cache->slots[slot];
  if (info.older >= 0) cache->slots[info.older].newer = info.newer; else cache->lru = info.newer;
  if (info.newer >= 0) cache->slots[info.newer].older = info.older; else cache->mru = info.older;
  info.older = info.newer = -1;
}

void MakeNewest(int slot) {
  if (cache->mru == slot) return;
  Unlink(slot);
  SlotInfo& info = cache->slots[slot];
  info.older = cache->mru;
  if (cache->mru >= 0) cache->slots[cache->mru].newer = slot;
  cache->mru = slot;
  if (cache->lru < 0) cache->lru = slot;
}

void MakeOldest(int slot) {
  if (cache->lru == slot) return;
  Unlink(slot);
  SlotInfo& info = cache->slots[slot];
  info.newer = cache->lru;
  if (cache->lru >= 0) cache->slots[cache->lru].older = slot;
  cache->lru = slot;
  if (cache->mru < 0) cache->mru = slot;
}

void Release(int slot) {
  SlotInfo& info = cache->slots[slot];
  if (info.owner != nullptr) TableErase(slot);
  info.owner = nullptr;
  info.dirty = false;
}

bool WriteSlot(int slot) {
  SlotInfo& info = cache->slots[slot];
  IndexFile& owner = *info.owner;
  PackPage(cache->pages[slot], owner.keyLength, cache->scratch);
  ++indexCacheCounters.writes;
  if (!WriteIndexRecord(owner, info.number, cache->scratch)) return false;
  info.dirty = false;
  return true;
}

// Takes the least recently used slot for (file, number), writing its page
// first when it was changed. -1 with indexOk false when that write failed
// (the slot is then released and its page lost).
int TakeOldestSlot(IndexFile& file, int32_t number) {
  const int slot = cache->lru;
  SlotInfo& info = cache->slots[slot];
  if (info.owner != nullptr && info.dirty && !WriteSlot(slot)) {
    indexOk = false;
    Release(slot);
    return -1;
  }
  Release(slot);
  info.owner = &file;
  info.number = number;
  TableInsert(slot);
  MakeNewest(slot);
  return slot;
}

void EnsureCache() {
  if (cache == nullptr) InitIndexCache();
}

}  // namespace

void InitIndexCache(int slots) {
  if (slots <= 0) slots = kDefaultCacheSlots;
  slots = std::max(slots, kMinCacheSlots);
  size_t size = 1;
  while (size < static_cast<size_t>(slots) * 2) size <<= 1;
  delete cache;
  cache = nullptr;
  // Taken once, at start; without the memory the program cannot work with
  // an index at all, and says so before it ends.
  const std::new_handler handler = std::set_new_handler(nullptr);
  try {
    auto* made = new Cache;
    cache = made;
    made->pages.assign(slots, IndexPage{});
    made->slots.assign(slots, SlotInfo{});
    made->table.assign(size, 0);
  } catch (const std::bad_alloc&) {
    std::set_new_handler(handler);
    delete cache;
    cache = nullptr;
    const size_t bytes = static_cast<size_t>(slots) * (sizeof(IndexPage) + sizeof(SlotInfo)) +
                         size * sizeof(int) + sizeof(Cache);
    ReportError("Tekort aan dynamisch geheugen voor index: " + std::to_string(bytes) + " bytes.");
    host::ExitProgram(0);
  }
  std::set_new_handler(handler);
  for (int i = 0; i < slots; ++i) {
    cache->slots[i].older = i - 1;
    cache->slots[i].newer = i + 1 < slots ? i + 1 : -1;
  }
  cache->lru = 0;
  cache->mru = slots - 1;
  cache->mask = size - 1;
  indexCacheCounters = {};
  indexOk = true;
}

int IndexCacheSlots() {
  EnsureCache();
  return static_cast<int>(cache->slots.size());
}

IndexPage* GetPage(IndexFile& file, int32_t page) {
  EnsureCache();
  const int found = Lookup(&file, page);
  if (found >= 0) {
    MakeNewest(found);
    return &cache->pages[found];
  }
  if (page < 1 || page >= file.recordsInFile) {
    ReportIndexDamage(file);
    return nullptr;
  }
  const int slot = TakeOldestSlot(file, page);
  if (slot < 0) {
    ++indexFaults;
    return nullptr;
  }
  ++indexCacheCounters.reads;
  if (!ReadIndexRecord(file, page, cache->scratch)) {
    ++indexFaults;
    indexOk = false;
    Release(slot);
    MakeOldest(slot);
    return nullptr;
  }
  if (!UnpackPage(cache->scratch, file.keyLength, cache->pages[slot])) {
    Release(slot);
    MakeOldest(slot);
    ReportIndexDamage(file);
    return nullptr;
  }
  return &cache->pages[slot];
}

IndexPage* NewPage(IndexFile& file, int32_t* number) {
  EnsureCache();
  const int slot = TakeOldestSlot(file, file.recordsInFile);
  if (slot < 0) {
    ++indexFaults;
    return nullptr;
  }
  *number = file.recordsInFile++;
  return &cache->pages[slot];
}

void MarkPageChanged(IndexPage* page) {
  if (!indexOk || cache == nullptr) return;
  const ptrdiff_t slot = page - cache->pages.data();
  if (slot < 0 || slot >= static_cast<ptrdiff_t>(cache->pages.size())) return;
  if (cache->slots[slot].owner != nullptr) cache->slots[slot].dirty = true;
}

void FlushPages(IndexFile& file) {
  EnsureCache();
  // Written in page order, so that the file grows front to back.
  std::vector<std::pair<int32_t, int>> owned;
  for (int slot = 0; slot < static_cast<int>(cache->slots.size()); ++slot) {
    if (cache->slots[slot].owner == &file) owned.emplace_back(cache->slots[slot].number, slot);
  }
  std::sort(owned.begin(), owned.end());
  bool failed = false;
  for (const auto& [number, slot] : owned) {
    if (!failed && cache->slots[slot].dirty && !WriteSlot(slot)) {
      indexOk = false;
      failed = true;
    }
    Release(slot);
    MakeOldest(slot);
  }
  file.rootPage = file.workRoot;
}

void DropPages(IndexFile& file) {
  if (cache == nullptr) return;
  for (int slot = 0; slot < static_cast<int>(cache->slots.size()); ++slot) {
    if (cache->slots[slot].owner == &file) {
      Release(slot);
      MakeOldest(slot);
    }
  }
}

int CachedPageCount(const IndexFile& file, bool dirtyOnly) {
  if (cache == nullptr) return 0;
  int n = 0;
  for (const SlotInfo& info : cache->slots) {
    if (info.owner == &file && (!dirtyOnly || info.dirty)) ++n;
  }
  return n;
}
