#pragma once
// The parts of the page cache behind page_cache.h, and what they share: the
// slots of unpacked pages turned over by a clock (page_slots.cpp), the ring
// of compact pages behind them (page_ring.cpp), the lookup table that finds
// a page in either (page_table.cpp), the pages that come with a page read
// in file order (page_reads.cpp) and the pages read beforehand for a walk
// (pages_beforehand.cpp). The cache's memory is taken as it fills, each
// part's with TryToTake. Everything here is for those files alone.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "index/compact_page.h"
#include "index/index_file.h"
#include "index/index_format.h"
#include "index/page_cache.h"

namespace page_tiers {

// Slots at most; the rest of a larger cache's memory is the ring.
constexpr int kMaxHotSlots = 16384;
// Pages written with one transfer when flushed pages follow each other.
constexpr int kRunPages = 64;

// A slot: its page with the slot's own fields in front, in the same cache
// line as the page's item count.
struct Slot {
  IndexFile* owner = nullptr;  // null: free
  int32_t number = 0;
  bool dirty = false;
  bool used = false;  // used since the clock hand last passed
  // Brought in by a walk ahead: a page such a walk passes once, which
  // leaves the cache when its slot is wanted instead of moving to the ring
  // (it is read again when wanted), so that a walk through a big index does
  // not fill the cache's memory.
  bool passing = false;
  // The slots the children of the page were found in last (item 0 the
  // leftmost child), so that a descent finds a child without the table;
  // checked at each use.
  int32_t childSlot[kMaxItems + 1] = {};
  IndexPage page;
};

// Where a cached page is: a slot (where >= 0) or a ring entry at byte
// offset (-where - 1) * 8.
struct Entry {
  IndexFile* owner = nullptr;  // null: an empty place of the table
  int32_t number = 0;
  int32_t where = 0;
};

// A cached page of one file, listed for a flush.
struct Held {
  int32_t number;
  int32_t where;
};

struct RingHeader {
  uint16_t total;
  uint8_t flags;
  uint8_t unused;
  int32_t number;
  IndexFile* owner;
};
static_assert(sizeof(RingHeader) == 16);
constexpr uint8_t kAlive = 1;
constexpr uint8_t kChanged = 2;
constexpr int kMaxEntryBytes = (sizeof(RingHeader) + kMaxCompactPageBytes + 7) / 8 * 8;
// The table has room for the ring's entries at this many bytes each; a
// smaller average makes the oldest entries leave early.
constexpr int kTableBytesPerEntry = 128;

// Runs take() with the program's out-of-memory handler out of the way, so
// that memory that cannot be had only ends the growth of the cache; false
// when it could not be had.
template <typename Take>
bool TryToTake(Take take) {
  const std::new_handler handler = std::set_new_handler(nullptr);
  bool taken = true;
  try {
    take();
  } catch (const std::bad_alloc&) {
    taken = false;
  }
  std::set_new_handler(handler);
  return taken;
}

// The slots, in blocks taken as the cache fills: block b holds the
// kMinCacheSlots << b slots from number kMinCacheSlots * (2^b - 1) on (the
// last block fewer when the limit is reached), so that a slot's page never
// moves and a page's slot is found among a few blocks.
class SlotBlocks {
 public:
  int Count() const { return count_; }
  Slot& operator[](int i) {
    const int b = BlockOf(i);
    return blocks_[b][i - kMinCacheSlots * ((1 << b) - 1)];
  }
  // The slot number of a page handed out from a slot; -1 for any other.
  // The last blocks, which hold most slots, are looked at first.
  int NumberOf(const IndexPage* page) const {
    const auto at = reinterpret_cast<uintptr_t>(page);
    for (size_t b = blocks_.size(); b-- > 0;) {
      const int first = kMinCacheSlots * ((1 << b) - 1);
      const int size = std::min(kMinCacheSlots << b, count_ - first);
      const auto start = reinterpret_cast<uintptr_t>(&blocks_[b][0].page);
      if (size <= 0 || at < start || at >= start + size * sizeof(Slot)) continue;
      if ((at - start) % sizeof(Slot) != 0) return -1;
      return first + static_cast<int>((at - start) / sizeof(Slot));
    }
    return -1;
  }
  // One slot more, up to limit slots; false when the limit is reached or
  // the memory of its block cannot be had.
  bool Add(int limit) {
    if (count_ >= limit) return false;
    if (count_ == capacity_) {
      const int b = static_cast<int>(blocks_.size());
      const int size = std::min(kMinCacheSlots << b, limit - capacity_);
      if (!TryToTake([&] { blocks_.push_back(std::make_unique<Slot[]>(size)); })) return false;
      capacity_ += size;
    }
    ++count_;
    return true;
  }

 private:
  static int BlockOf(int i) {
    return std::bit_width(static_cast<unsigned>(i / kMinCacheSlots + 1)) - 1;
  }

  std::vector<std::unique_ptr<Slot[]>> blocks_;
  int count_ = 0;
  int capacity_ = 0;
};

struct Cache {
  SlotBlocks slots;
  int slotLimit = 0;  // the slots the cache may take
  int hand = 0;
  // The slots handed out last: a caller may still hold the one before the
  // page it asks for now.
  int recent[2] = {-1, -1};
  Slot* handedLast = nullptr;  // the slot recent[0]
  // The slots of the last two leaves a walk ahead passed, the last first.
  int passedLeaves[2] = {-1, -1};
  std::vector<Entry> table;  // open addressing, linear probing
  size_t mask = 0;
  size_t tableLimit = 0;  // the places the table may grow to
  size_t entries = 0;     // the pages in the table
  // The ring's words; taken as the head comes to their end, until they
  // hold ringBytes (and two words more, so that a header read at the last
  // word stays inside).
  std::vector<uint64_t> ring;
  uint64_t ringBytes = 0;  // 0: no warm part
  uint64_t head = 0;       // byte positions that only grow; offset = position % ringBytes
  uint64_t tail = 0;
  int64_t ringEntries = 0;  // alive ring entries
  uint64_t liveBytes = 0;   // and their bytes
  int budget = 0;
  std::vector<Held> held;
  // How many pages each file has in the cache (the files with any), and
  // the slots that may hold them, so that its pages are looked for there
  // alone.
  struct Owner {
    const IndexFile* file;
    int64_t count;
    int32_t firstSlot;  // [firstSlot, endSlot): every slot it had since it had no page
    int32_t endSlot;
  };
  std::vector<Owner> owners;
  IndexPage spare;                 // a ring page on its way to the file
  std::unique_ptr<uint8_t[]> run;  // kRunPages pages as stored, taken at start
  // Pages read ahead: aheadCount pages of aheadOwner from aheadFirst on,
  // as stored; and the page read last (of lastOwner).
  const IndexFile* aheadOwner = nullptr;
  int32_t aheadFirst = 0;
  int32_t aheadCount = 0;
  const IndexFile* lastOwner = nullptr;
  int32_t lastRead = 0;
  std::vector<uint8_t> ahead;  // kAheadBytes, taken when first read ahead
  // Pages read beforehand (ReadPagesAhead): the stored bytes of page
  // wanted[i] of wantedOwner at i * page size in wantedBytes; places finds
  // i + 1 from a page number (open addressing, 0 an empty place); and the
  // room of a span read for them.
  const IndexFile* wantedOwner = nullptr;
  std::vector<int32_t> wanted;
  std::vector<uint8_t> wantedBytes;
  std::vector<uint32_t> places;
  std::vector<uint8_t> span;
};

// The one cache, made by InitIndexCache; EnsureCache makes it at its
// default size when it is not there yet.
extern Cache* cache;
void EnsureCache();

// ---- the ring's bytes, read and written by copies

inline uint8_t* RingAt(uint64_t position) {
  return reinterpret_cast<uint8_t*>(cache->ring.data()) + position % cache->ringBytes;
}
inline RingHeader HeaderAt(uint64_t position) {
  RingHeader header;
  std::memcpy(&header, RingAt(position), sizeof header);
  return header;
}
inline void PutHeader(uint64_t position, const RingHeader& header) {
  std::memcpy(RingAt(position), &header, sizeof header);
}
inline uint8_t FlagsAt(uint64_t position) { return RingAt(position)[2]; }
inline void SetFlags(uint64_t position, uint8_t flags) { RingAt(position)[2] = flags; }
inline int32_t WhereOfRing(uint64_t position) {
  return static_cast<int32_t>(-static_cast<int64_t>(position % cache->ringBytes / 8) - 1);
}
inline uint64_t RingOffsetOf(int32_t where) {
  return static_cast<uint64_t>(-(static_cast<int64_t>(where) + 1)) * 8;
}

// ---- the lookup table (page_table.cpp)

inline size_t HomeOf(const IndexFile* owner, int32_t number) {
  uint64_t h = reinterpret_cast<uintptr_t>(owner) >> 3;
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(number) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h ^ h >> 29) & cache->mask;
}

// The place of (owner, number) in the table, or -1.
inline ptrdiff_t Find(const IndexFile* owner, int32_t number) {
  for (size_t i = HomeOf(owner, number);; i = (i + 1) & cache->mask) {
    const Entry& entry = cache->table[i];
    if (entry.owner == nullptr) return -1;
    if (entry.owner == owner && entry.number == number) return static_cast<ptrdiff_t>(i);
  }
}

int64_t PagesCached(const IndexFile* owner);
// The slots that may hold pages of owner: [*first, *end), empty when it has
// none. A file's pages mostly lie in a few slots near each other (the clock
// hands them out in turn), so that its pages are found without looking
// through every slot of a large cache.
void SlotsOf(const IndexFile* owner, int32_t* first, int32_t* end);
void Insert(IndexFile* owner, int32_t number, int32_t where);
// Whether the table has room for one page more, at most 7 in 10 of its
// places taken: it doubles when it is that full, up to its limit, and its
// entries are placed anew. False when it may not or cannot grow.
bool TableHasRoom();
void SetWhere(const IndexFile* owner, int32_t number, int32_t where);
// Removes (owner, number).
void Erase(const IndexFile* owner, int32_t number);

// ---- the ring (page_ring.cpp)

// One alive ring entry less.
void RingEntryGone(uint64_t total);
// Takes the ring's words up to the end of an entry of total bytes at the head.
void TakeRingWords(uint64_t total);
// Moves the page of slot into the ring; the slot is free afterwards. False
// (the slot unchanged) when room could not be made: a page could not be
// written, or quiet, would have to be.
bool MoveToRing(Slot& slot, bool quiet);
// Takes the ring entry of where back into slot.
void TakeFromRing(int32_t where, int slot);

// Calls visit(position, header) for the alive ring entries, oldest first,
// while it answers true.
template <typename Visit>
void ForEachRingEntry(Visit visit) {
  if (cache->ringBytes == 0) return;
  for (uint64_t at = cache->tail; at < cache->head;) {
    const RingHeader header = HeaderAt(at);
    if ((header.flags & kAlive) != 0 && !visit(at, header)) return;
    at += header.total;
  }
}

// ---- slots (page_slots.cpp)

inline int SlotOf(const IndexPage* page) { return cache->slots.NumberOf(page); }

inline IndexPage* HandOut(int slot) {
  Slot& s = cache->slots[slot];
  s.used = true;
  if (cache->recent[0] != slot) {
    cache->recent[1] = cache->recent[0];
    cache->recent[0] = slot;
    cache->handedLast = &s;
  }
  return &s.page;
}

// Frees a slot (its page leaves the table).
void ReleaseSlot(Slot& slot);
// A slot emptied for a new page; -1 when a page could not be written (the
// page is then lost and its room free), or quiet, would have to be.
int TakeSlot(bool quiet);
// Gives a free slot to (file, number).
void Occupy(int slot, IndexFile& file, int32_t number);

// Puts a page through the memory in one go rather than line by line as the
// search of its items comes to them.
inline void Prefetch(const IndexPage& page) {
  const char* bytes = reinterpret_cast<const char*>(&page);
  for (size_t at = 64; at < sizeof(IndexPage); at += 64) __builtin_prefetch(bytes + at);
}

// ---- reads and writes (page_reads.cpp)

// Forgets the pages of file read ahead or beforehand.
void DropAhead(const IndexFile& file);
// The stored bytes of page `page` of file: from the pages read ahead or
// beforehand, or read now (with the pages after it when it follows the page
// read before). nullptr when the read failed.
const uint8_t* ReadPage(IndexFile& file, int32_t page, bool quiet);
// Writes page as page `number` of owner; false when that failed.
bool WritePage(IndexFile& owner, int32_t number, const IndexPage& page);

// ---- pages read beforehand (pages_beforehand.cpp)

// Forgets the pages read beforehand, and their memory.
void DropWanted();
// The stored bytes of page of file when it was read beforehand; nullptr
// otherwise.
const uint8_t* WantedPage(const IndexFile& file, int32_t page);

}  // namespace page_tiers
