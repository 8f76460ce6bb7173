// The page cache in two parts (the parts in page_tiers.h). Pages in use live unpacked in a number
// of slots (the hot part), replaced in clock order: a slot used since the hand last passed it gets
// another round, the others give up their page. That page moves, in the compact form of
// compact_page.h, into a ring of bytes (the warm part), and comes back into a slot when it is
// wanted again. A page leaves the cache (written first when changed) only when the ring needs its
// room: the oldest ring entries go first. So the memory of the cache holds about twice as many
// pages as unpacked slots would, and a page moves between the parts by a copy in memory instead of
// a write and a read of the file. Small caches (below 8 * kMinCacheSlots slots) have slots only. A
// page that a walk ahead brought in from the pages read ahead leaves its slot without moving to the
// ring: such a walk passes a page once, and the ring keeps the pages that are used again. A leaf it
// passed gives its slot to the leaf after the next one, without a round of the clock: the walk goes
// through a few slots only, and the cache does not fill with the leaves behind it.
//
// One lookup table finds a page of a file in either part.
//
// A page that is not in the cache is read from the file, and when it
// follows the page read before in the file (a walk over pages written in
// key order), the pages after it come with it into a buffer of their own.
// Beside it, the pages a walk will come to can be read beforehand
// (ReadPagesAhead), in file order with few large reads. Both are dropped
// whenever the file's cached pages are (a flush, a drop, a page written),
// so they are exactly as fresh as the cache.
//
// The memory of the cache is taken as it fills, up to the size it was set
// up with: the slots in blocks that double, the ring and the lookup table
// as they run out of room. Only the first 15 slots are taken at start; when
// more cannot be had later, the cache stays at the size it has.
#include "index/page_cache.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/data_file.h"
#include "dos/error_text.h"
#include "host/exit.h"
#include "index/page_tiers.h"

IndexCacheCounters indexCacheCounters;
int64_t indexFaults = 0;

namespace page_tiers {
Cache* cache = nullptr;
}  // namespace page_tiers

using namespace page_tiers;

namespace {

// The largest block of at most bytes that the heap still gives.
size_t LargestFreeBlock(size_t bytes) {
  size_t low = 0;
  size_t high = bytes;
  while (low < high) {
    const size_t middle = low + (high - low + 1) / 2;
    if (void* block = std::malloc(middle)) {
      std::free(block);
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

}  // namespace

void page_tiers::EnsureCache() {
  if (cache == nullptr) InitIndexCache();
}

void InitIndexCache(int slots) {
  if (slots <= 0) slots = kDefaultCacheSlots;
  slots = std::max(slots, kMinCacheSlots);
  // Below 8 * 15 slots all are slots; above, a quarter of them (at most
  // kMaxHotSlots), and the memory of the others is the ring.
  const int hot = slots < 8 * kMinCacheSlots ? slots : std::min(slots / 4, kMaxHotSlots);
  const uint64_t ringBytes = static_cast<uint64_t>(slots - hot) * sizeof(IndexPage) / 8 * 8;
  const uint64_t ringEntries = ringBytes / kTableBytesPerEntry;
  size_t size = 1;
  while (size < (hot + ringEntries) * 10 / 7 + 1) size <<= 1;
  // At start only the smallest cache: 15 slots and a table for them.
  // Without that memory the program cannot work with an index at all, and
  // says how much it lacks before it ends.
  size_t firstPlaces = 1;
  while (firstPlaces * 7 < static_cast<size_t>(kMinCacheSlots) * 10) firstPlaces <<= 1;
  firstPlaces = std::min(firstPlaces, size);
  Cache* made = nullptr;
  const bool taken = TryToTake([&] {
    auto fresh = std::make_unique<Cache>();
    fresh->run = std::make_unique<uint8_t[]>(kRunPages * kMaxPageSize);
    fresh->table.assign(firstPlaces, Entry{});
    for (int i = 0; i < kMinCacheSlots; ++i) {
      if (!fresh->slots.Add(hot)) throw std::bad_alloc();
    }
    made = fresh.release();
  });
  if (!taken) {
    const size_t needed = sizeof(Cache) + kRunPages * kMaxPageSize + firstPlaces * sizeof(Entry) +
                          kMinCacheSlots * sizeof(Slot);
    const size_t lacking = needed - std::min(needed - 1, LargestFreeBlock(needed));
    ReportError("Tekort aan dynamisch geheugen voor index: " + std::to_string(lacking) + " bytes.");
    host::ExitProgram(0);
    return;
  }
  delete cache;
  cache = made;
  cache->slotLimit = hot;
  cache->mask = firstPlaces - 1;
  cache->tableLimit = size;
  // A ring that cannot hold two of the largest entries is left out.
  const int64_t maxRingEntries = static_cast<int64_t>(size * 7 / 10) - hot;
  cache->ringBytes = ringBytes >= 2 * kMaxEntryBytes && maxRingEntries >= 4 ? ringBytes : 0;
  cache->budget = slots;
  indexCacheCounters = {};
}

void NoteIndexDamage(IndexFile& file, bool quiet) {
  if (!quiet) return ReportIndexDamage(file);
  file.ok = false;
  ++indexFaults;
}

int IndexCacheSlots() {
  EnsureCache();
  return cache->budget;
}

IndexPage* GetPage(IndexFile& file, int32_t page, bool quiet) {
  EnsureCache();
  ptrdiff_t found = Find(&file, page);
  if (found >= 0 && cache->table[found].where >= 0) {
    const int slot = cache->table[found].where;
    Prefetch(cache->slots[slot].page);
    return HandOut(slot);
  }
  if (found < 0 && (page < 1 || page >= file.recordsInFile)) {
    NoteIndexDamage(file, quiet);
    return nullptr;
  }
  const int slot = TakeSlot(quiet);
  if (slot < 0) {
    ++indexFaults;
    file.ok = false;
    return nullptr;
  }
  // Making room may have sent the page from the ring to the file.
  found = Find(&file, page);
  if (found >= 0) {
    TakeFromRing(cache->table[found].where, slot);
    return HandOut(slot);
  }
  Occupy(slot, file, page);
  ++indexCacheCounters.reads;
  Slot& s = cache->slots[slot];
  const uint8_t* record = ReadPage(file, page, quiet);
  if (record == nullptr) {
    ++indexFaults;
    file.ok = false;
    ReleaseSlot(s);
    return nullptr;
  }
  if (!UnpackPage(record, file.keyLength, s.page)) {
    ReleaseSlot(s);
    NoteIndexDamage(file, quiet);
    return nullptr;
  }
  s.passing = quiet;
  if (s.passing && s.page.leftmost == 0) {
    cache->passedLeaves[1] = cache->passedLeaves[0];
    cache->passedLeaves[0] = slot;
  }
  return HandOut(slot);
}

IndexPage* GetPageAgain(IndexFile& file, int32_t page, IndexPage* had, bool quiet) {
  EnsureCache();
  // Mostly the page handed out last (a walk asks for the page its step
  // before ended on): handed out again as it is.
  Slot* last = cache->handedLast;
  if (last != nullptr && &last->page == had && last->owner == &file && last->number == page) {
    last->used = true;
    return had;
  }
  const int slot = SlotOf(had);
  if (slot >= 0 && cache->slots[slot].owner == &file && cache->slots[slot].number == page)
    return HandOut(slot);
  return GetPage(file, page, quiet);
}

IndexPage* GetChildPage(IndexFile& file, const IndexPage* parent, int item, bool quiet) {
  EnsureCache();
  const int32_t child = parent->Child(item);
  const int from = SlotOf(parent);
  if (from < 0) return GetPage(file, child, quiet);
  // The child's place in the table is fetched meanwhile, for when the slot
  // has moved on.
  __builtin_prefetch(&cache->table[HomeOf(&file, child)]);
  const int32_t parentNumber = cache->slots[from].number;
  const int hint = cache->slots[from].childSlot[item];
  const Slot& known = cache->slots[hint];
  if (known.owner == &file && known.number == child) {
    Prefetch(known.page);
    return HandOut(hint);
  }
  IndexPage* got = GetPage(file, child, quiet);
  Slot& parentSlot = cache->slots[from];
  if (got != nullptr && parentSlot.owner == &file && parentSlot.number == parentNumber)
    parentSlot.childSlot[item] = SlotOf(got);
  return got;
}

IndexPage* NewPage(IndexFile& file, int32_t* number) {
  EnsureCache();
  const int slot = TakeSlot(false);
  if (slot < 0) {
    ++indexFaults;
    file.ok = false;
    return nullptr;
  }
  *number = file.recordsInFile++;
  Occupy(slot, file, *number);
  return HandOut(slot);
}

void MarkPageChanged(IndexPage* page) {
  if (cache == nullptr) return;
  const int slot = SlotOf(page);
  if (slot >= 0 && cache->slots[slot].owner != nullptr && cache->slots[slot].owner->ok) {
    cache->slots[slot].dirty = true;
    cache->slots[slot].passing = false;
  }
}

namespace {

// The cached pages of a file for FlushPages, DropPages and CachedPageCount:
// page numbers with the place in the form of Entry::where.
std::vector<Held>& PagesOf(const IndexFile& file) {
  std::vector<Held>& held = cache->held;
  held.clear();
  const size_t count = static_cast<size_t>(PagesCached(&file));
  int32_t first = 0;
  int32_t end = 0;
  SlotsOf(&file, &first, &end);
  end = std::min(end, cache->slots.Count());
  for (int slot = first; slot < end && held.size() < count; ++slot) {
    if (cache->slots[slot].owner == &file) held.push_back({cache->slots[slot].number, slot});
  }
  if (held.size() < count) {
    ForEachRingEntry([&](uint64_t at, const RingHeader& header) {
      if (header.owner == &file) held.push_back({header.number, WhereOfRing(at)});
      return held.size() < count;
    });
  }
  return held;
}

bool Changed(const Held& page) {
  return page.where >= 0 ? cache->slots[page.where].dirty
                         : (FlagsAt(RingOffsetOf(page.where)) & kChanged) != 0;
}

const IndexPage& PageOf(const Held& page) {
  if (page.where >= 0) return cache->slots[page.where].page;
  ExpandPage(RingAt(RingOffsetOf(page.where)) + sizeof(RingHeader), cache->spare);
  return cache->spare;
}

void Forget(const Held& page) {
  if (page.where >= 0) {
    ReleaseSlot(cache->slots[page.where]);
    return;
  }
  const uint64_t at = RingOffsetOf(page.where);
  const RingHeader header = HeaderAt(at);
  SetFlags(at, 0);
  RingEntryGone(header.total);
  Erase(header.owner, header.number);
}

}  // namespace

void FlushPages(IndexFile& file) {
  EnsureCache();
  DropAhead(file);
  // Written in page order, so that the file grows front to back; changed
  // pages that follow each other go in one transfer.
  std::vector<Held>& held = PagesOf(file);
  std::sort(held.begin(), held.end(),
            [](const Held& a, const Held& b) { return a.number < b.number; });
  const int pageSize = IndexPageSize(file.keyLength);
  bool failed = false;
  for (size_t i = 0; i < held.size() && !failed;) {
    if (!Changed(held[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < held.size() && end - i < kRunPages && Changed(held[end]) &&
           held[end].number == held[i].number + static_cast<int32_t>(end - i)) {
      PackPage(PageOf(held[end]), file.keyLength, cache->run.get() + (end - i) * pageSize);
      ++end;
    }
    const uint16_t count = static_cast<uint16_t>(end - i);
    indexCacheCounters.writes += count;
    if (WriteBlocks(file.file, held[i].number, count, cache->run.get()) != count) {
      file.ok = false;
      failed = true;
    }
    i = end;
  }
  for (const Held& page : held) Forget(page);
  file.rootPage = file.workRoot;
}

void DropPages(IndexFile& file) {
  if (cache == nullptr) return;
  DropAhead(file);
  for (const Held& page : PagesOf(file)) Forget(page);
}

int CachedPageCount(const IndexFile& file, bool dirtyOnly) {
  if (cache == nullptr) return 0;
  int n = 0;
  for (const Held& page : PagesOf(file)) {
    if (!dirtyOnly || Changed(page)) ++n;
  }
  return n;
}
