// The page cache in two parts. Pages in use live unpacked in a number of
// slots (the hot part), replaced in clock order: a slot used since the
// hand last passed it gets another round, the others give up their page.
// That page moves, in the compact form of compact_page.h, into a ring of
// bytes (the warm part), and comes back into a slot when it is wanted again.
// A page leaves the cache (written first when changed) only when the ring
// needs its room: the oldest ring entries go first. So the memory of the
// cache holds about twice as many pages as unpacked slots would, and a page
// moves between the parts by a copy in memory instead of a write and a read
// of the file. Small caches (below 8 * kMinCacheSlots slots) have slots only.
// A page that a walk ahead brought in from the pages read ahead leaves its
// slot without moving to the ring: such a walk passes a page once, and the
// ring keeps the pages that are used again. A leaf it passed gives its slot
// to the leaf after the next one, without a round of the clock: the walk
// goes through a few slots only, and the cache does not fill with the
// leaves behind it.
//
// Ring entry (a multiple of 8 bytes, never split by the end of the ring):
//   0   2  total bytes of the entry, header included
//   2   1  flags: alive, changed; 0 for an entry that is gone (taken back
//          into a slot, dropped) and for the padding before the ring's end
//   4   4  page number
//   8   8  the owning file
//   16     the compact page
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
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "dos/data_file.h"
#include "dos/error_text.h"
#include "host/exit.h"
#include "index/compact_page.h"
#include "index/index_io.h"

IndexCacheCounters indexCacheCounters;
int64_t indexFaults = 0;

namespace {

// Slots at most; the rest of a larger cache's memory is the ring.
constexpr int kMaxHotSlots = 16384;
// Pages written with one transfer when flushed pages follow each other.
constexpr int kRunPages = 64;
// Bytes of pages read at once when a page follows the one read before, and
// how far behind the page read before (or behind the pages read ahead) it
// may lie to count as following it.
constexpr int kAheadBytes = 64 * 1024;
constexpr int32_t kFollowing = 4;
// The pages read beforehand for a walk: at most this many bytes of them, read
// in spans of at most kSpanBytes in which gaps of up to kGapBytes between
// two pages wanted are read through (a read costs about as much as copying
// that many bytes).
constexpr size_t kWantedBytes = 12 << 20;
constexpr size_t kSpanBytes = 256 << 10;
constexpr int64_t kGapBytes = 8192;

// A slot: its page with the slot's own fields in front, in the same cache
// line as the page's item count.
struct Slot {
  IndexFile* owner = nullptr;  // null: free
  int32_t number = 0;
  bool dirty = false;
  bool used = false;  // used since the clock hand last passed
  // Brought in by a walk ahead from the pages read ahead or beforehand: a
  // page such a walk passes once, which leaves the cache when its slot is
  // wanted instead of moving to the ring (it is read from memory again).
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
// The ring's first words, taken when the first page moves into it.
constexpr uint64_t kFirstRingBytes = 64 << 10;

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
  // How many pages each file has in the cache (the files with any).
  std::vector<std::pair<const IndexFile*, int64_t>> owners;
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

Cache* cache = nullptr;

// ---- the ring's bytes, read and written by copies

uint8_t* RingAt(uint64_t position) {
  return reinterpret_cast<uint8_t*>(cache->ring.data()) + position % cache->ringBytes;
}
RingHeader HeaderAt(uint64_t position) {
  RingHeader header;
  std::memcpy(&header, RingAt(position), sizeof header);
  return header;
}
void PutHeader(uint64_t position, const RingHeader& header) {
  std::memcpy(RingAt(position), &header, sizeof header);
}
uint8_t FlagsAt(uint64_t position) { return RingAt(position)[2]; }
void SetFlags(uint64_t position, uint8_t flags) { RingAt(position)[2] = flags; }
int32_t WhereOfRing(uint64_t position) {
  return static_cast<int32_t>(-static_cast<int64_t>(position % cache->ringBytes / 8) - 1);
}
uint64_t RingOffsetOf(int32_t where) {
  return static_cast<uint64_t>(-(static_cast<int64_t>(where) + 1)) * 8;
}

// ---- the lookup table

size_t HomeOf(const IndexFile* owner, int32_t number) {
  uint64_t h = reinterpret_cast<uintptr_t>(owner) >> 3;
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(number) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h ^ h >> 29) & cache->mask;
}

// The place of (owner, number) in the table, or -1.
ptrdiff_t Find(const IndexFile* owner, int32_t number) {
  for (size_t i = HomeOf(owner, number);; i = (i + 1) & cache->mask) {
    const Entry& entry = cache->table[i];
    if (entry.owner == nullptr) return -1;
    if (entry.owner == owner && entry.number == number) return static_cast<ptrdiff_t>(i);
  }
}

int64_t& CountOf(const IndexFile* owner) {
  for (auto& [file, count] : cache->owners) {
    if (file == owner) return count;
  }
  return cache->owners.emplace_back(owner, 0).second;
}

int64_t PagesCached(const IndexFile* owner) {
  for (const auto& [file, count] : cache->owners) {
    if (file == owner) return count;
  }
  return 0;
}

void Counted(const IndexFile* owner, int delta) {
  int64_t& count = CountOf(owner);
  count += delta;
  if (count == 0) {
    auto& owners = cache->owners;
    owners.erase(std::find_if(owners.begin(), owners.end(),
                              [&](const auto& o) { return o.first == owner; }));
  }
}

// Puts entry in the first free place from its home place on.
void Place(const Entry& entry) {
  size_t i = HomeOf(entry.owner, entry.number);
  while (cache->table[i].owner != nullptr) i = (i + 1) & cache->mask;
  cache->table[i] = entry;
}

void Insert(IndexFile* owner, int32_t number, int32_t where) {
  Counted(owner, 1);
  ++cache->entries;
  Place(Entry{owner, number, where});
}

// Whether the table has room for one page more, at most 7 in 10 of its
// places taken: it doubles when it is that full, up to its limit, and its
// entries are placed anew. False when it may not or cannot grow.
bool TableHasRoom() {
  Cache& c = *cache;
  if ((c.entries + 1) * 10 <= (c.mask + 1) * 7) return true;
  const size_t size = (c.mask + 1) * 2;
  if (size > c.tableLimit) return false;
  std::vector<Entry> grown;
  if (!TryToTake([&] { grown.assign(size, Entry{}); })) return false;
  c.table.swap(grown);
  c.mask = size - 1;
  for (const Entry& entry : grown)
    if (entry.owner != nullptr) Place(entry);
  return true;
}

void SetWhere(const IndexFile* owner, int32_t number, int32_t where) {
  cache->table[Find(owner, number)].where = where;
}

// Removes (owner, number), shifting later entries of its run back so that
// every entry stays reachable from its home place.
void Erase(const IndexFile* owner, int32_t number) {
  Counted(owner, -1);
  --cache->entries;
  size_t i = static_cast<size_t>(Find(owner, number));
  for (size_t j = (i + 1) & cache->mask;; j = (j + 1) & cache->mask) {
    const Entry& entry = cache->table[j];
    if (entry.owner == nullptr) break;
    const size_t home = HomeOf(entry.owner, entry.number);
    // The entry at j may move to i when its home does not lie in (i, j].
    const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (!between) {
      cache->table[i] = entry;
      i = j;
    }
  }
  cache->table[i] = Entry{};
}

// ---- transfers

// Forgets the pages read beforehand, and their memory.
void DropWanted() {
  cache->wantedOwner = nullptr;
  if (cache->wanted.capacity() == 0) return;
  std::vector<int32_t>().swap(cache->wanted);
  std::vector<uint8_t>().swap(cache->wantedBytes);
  std::vector<uint32_t>().swap(cache->places);
  std::vector<uint8_t>().swap(cache->span);
}

// Forgets the pages of file read ahead or beforehand.
void DropAhead(const IndexFile& file) {
  if (cache->aheadOwner == &file) {
    cache->aheadOwner = nullptr;
    cache->aheadCount = 0;
  }
  if (cache->lastOwner == &file) cache->lastOwner = nullptr;
  if (cache->wantedOwner == &file) DropWanted();
}

size_t PlaceOf(int32_t page, size_t mask) {
  return static_cast<size_t>(static_cast<uint32_t>(page) * 0x9E3779B1u) & mask;
}

// The stored bytes of page of file when it was read beforehand; nullptr
// otherwise.
const uint8_t* WantedPage(const IndexFile& file, int32_t page) {
  const Cache& c = *cache;
  if (c.wantedOwner != &file) return nullptr;
  const size_t mask = c.places.size() - 1;
  for (size_t at = PlaceOf(page, mask);; at = (at + 1) & mask) {
    const uint32_t i = c.places[at];
    if (i == 0) return nullptr;
    if (c.wanted[i - 1] == page)
      return c.wantedBytes.data() + static_cast<size_t>(i - 1) * IndexPageSize(file.keyLength);
  }
}

// Reads count pages of file from page on into bytes, with one attempt and
// no message when quiet; answers the pages read.
int32_t ReadPages(IndexFile& file, int32_t page, int32_t count, uint8_t* bytes, bool quiet) {
  const size_t size = static_cast<size_t>(IndexPageSize(file.keyLength));
  if (!quiet) return ReadBlocks(file.file, page, static_cast<uint16_t>(count), bytes);
  size_t got = 0;
  if (TryReadAt(file.file, int64_t{page} * static_cast<int64_t>(size),
                size * static_cast<size_t>(count), bytes, &got) != 0)
    return 0;
  return static_cast<int32_t>(got / size);
}

// The stored bytes of page `page` of file: from the pages read ahead, or
// read now (with the pages after it when it follows the page read before).
// nullptr when the read failed.
const uint8_t* ReadPage(IndexFile& file, int32_t page, bool quiet) {
  Cache& c = *cache;
  const int size = IndexPageSize(file.keyLength);
  const bool mine = c.aheadOwner == &file;
  if (mine && page >= c.aheadFirst && page - c.aheadFirst < c.aheadCount) {
    c.lastOwner = &file;
    c.lastRead = page;
    ++file.pagesReadInOrder;
    return c.ahead.data() + static_cast<size_t>(page - c.aheadFirst) * size;
  }
  if (const uint8_t* wanted = WantedPage(file, page)) return wanted;
  const int32_t aheadEnd = c.aheadFirst + c.aheadCount;
  const bool follows =
      (c.lastOwner == &file && page > c.lastRead && page - c.lastRead <= kFollowing) ||
      (mine && page >= aheadEnd && page - aheadEnd < kFollowing);
  c.lastOwner = &file;
  c.lastRead = page;
  int32_t count = follows ? std::min<int32_t>(kAheadBytes / size, file.recordsInFile - page) : 1;
  if (count > 1 && c.ahead.empty() && !TryToTake([&] { c.ahead.resize(kAheadBytes); })) count = 1;
  if (count > 1) {
    c.aheadOwner = nullptr;
    c.aheadCount = 0;
    const int32_t got = ReadPages(file, page, count, c.ahead.data(), quiet);
    if (got < 1) return nullptr;
    c.aheadOwner = &file;
    c.aheadFirst = page;
    c.aheadCount = got;
    c.lastOwner = &file;
    return c.ahead.data();
  }
  ++file.pagesReadAlone;
  return ReadPages(file, page, 1, c.run.get(), quiet) == 1 ? c.run.get() : nullptr;
}

bool WritePage(IndexFile& owner, int32_t number, const IndexPage& page) {
  DropAhead(owner);
  uint8_t* record = cache->run.get();
  PackPage(page, owner.keyLength, record);
  ++indexCacheCounters.writes;
  return WriteIndexRecord(owner, number, record);
}

// ---- the ring

// One alive ring entry less; a ring left without any starts afresh, so
// that looking through it costs nothing.
void RingEntryGone(uint64_t total) {
  cache->liveBytes -= total;
  if (--cache->ringEntries == 0) cache->tail = cache->head;
}

// Padding needed before an entry of total bytes at the ring's head: an
// entry never runs over the end.
uint64_t PaddingFor(uint64_t total) {
  const uint64_t offset = cache->head % cache->ringBytes;
  return offset + total > cache->ringBytes ? cache->ringBytes - offset : 0;
}

bool Fits(uint64_t total) {
  return cache->head - cache->tail + PaddingFor(total) + total <= cache->ringBytes;
}

// The bytes of the ring's words (two more follow them).
uint64_t RingWordBytes() { return cache->ring.size() < 2 ? 0 : (cache->ring.size() - 2) * 8; }

// Takes the ring's words up to the end of an entry of total bytes at the
// head, when the ring is not yet that long: twice as many as before, up to
// ringBytes. The head has not yet come round then, so every entry lies
// within the words there are; when no more can be had, the ring ends
// where they do.
void TakeRingWords(uint64_t total) {
  Cache& c = *cache;
  const uint64_t had = RingWordBytes();
  if (had >= c.ringBytes) return;
  const uint64_t end = c.head % c.ringBytes + PaddingFor(total) + total;
  if (end <= had) return;
  const uint64_t bytes = std::min(std::max({had * 2, end, kFirstRingBytes}) / 8 * 8, c.ringBytes);
  if (!TryToTake([&] { c.ring.resize(bytes / 8 + 2, 0); })) c.ringBytes = had;
}

void PlacePadding(uint64_t total) {
  const uint64_t padding = PaddingFor(total);
  if (padding == 0) return;
  PutHeader(cache->head, RingHeader{static_cast<uint16_t>(padding), 0, 0, 0, nullptr});
  cache->head += padding;
}

// Takes the oldest ring entry (alive) out, writing its page when it was
// changed. False when that write failed: the page is lost.
bool RetireOldest() {
  const uint64_t at = cache->tail;
  const RingHeader header = HeaderAt(at);
  cache->tail += header.total;
  SetFlags(at, 0);
  RingEntryGone(header.total);
  Erase(header.owner, header.number);
  if ((header.flags & kChanged) == 0) return true;
  ExpandPage(RingAt(at) + sizeof(RingHeader), cache->spare);
  return WritePage(*header.owner, header.number, cache->spare);
}

// Moves the oldest ring entry (alive) to the head, so that the room of the
// entries gone before it can be used again. False when the head has no
// room for it.
bool MoveOldestToHead() {
  const RingHeader header = HeaderAt(cache->tail);
  const uint64_t total = header.total;
  uint8_t entry[kMaxEntryBytes];
  std::memcpy(entry, RingAt(cache->tail), total);
  cache->tail += total;
  if (!Fits(total)) {
    cache->tail -= total;
    return false;
  }
  PlacePadding(total);
  std::memcpy(RingAt(cache->head), entry, total);
  SetWhere(header.owner, header.number, WhereOfRing(cache->head));
  cache->head += total;
  return true;
}

// Makes room at the ring's head for an entry of total bytes. Entries gone
// are passed over; the oldest alive entries move to the head while the
// alive ones fill less than 7/8 of the ring, else leave the cache. False
// when a page could not be written, or in a quiet step (quiet) would have
// to be.
bool MakeRoom(uint64_t total, bool quiet) {
  for (;;) {
    const bool roomInTable = TableHasRoom();
    if (roomInTable && Fits(total)) {
      TakeRingWords(total);
      if (!Fits(total)) continue;  // the ring ends sooner: no more memory
      PlacePadding(total);
      return true;
    }
    const uint64_t live = cache->ringBytes / 8 * 7;
    const RingHeader oldest = HeaderAt(cache->tail);
    if ((oldest.flags & kAlive) == 0) {
      cache->tail += oldest.total;
      continue;
    }
    if (roomInTable && cache->liveBytes + total <= live && MoveOldestToHead()) continue;
    // A changed page is written only when messages may be shown.
    if (quiet && (oldest.flags & kChanged) != 0) return false;
    if (!RetireOldest()) return false;
  }
}

// Moves the page of slot into the ring; the slot is free afterwards. False
// (the slot unchanged) when room could not be made.
bool MoveToRing(Slot& slot, bool quiet) {
  __builtin_prefetch(&cache->table[HomeOf(slot.owner, slot.number)]);  // for SetWhere below
  const uint64_t total = (sizeof(RingHeader) + CompactPageSize(slot.page) + 7) / 8 * 8;
  if (!MakeRoom(total, quiet)) return false;
  const uint8_t flags = static_cast<uint8_t>(kAlive | (slot.dirty ? kChanged : 0));
  PutHeader(cache->head,
            RingHeader{static_cast<uint16_t>(total), flags, 0, slot.number, slot.owner});
  CompactPage(slot.page, RingAt(cache->head) + sizeof(RingHeader));
  SetWhere(slot.owner, slot.number, WhereOfRing(cache->head));
  cache->head += total;
  ++cache->ringEntries;
  cache->liveBytes += total;
  slot.owner = nullptr;
  slot.dirty = false;
  return true;
}

// Takes the ring entry of where back into slot.
void TakeFromRing(int32_t where, int slot) {
  const uint64_t at = RingOffsetOf(where);
  const RingHeader header = HeaderAt(at);
  Slot& s = cache->slots[slot];
  ExpandPage(RingAt(at) + sizeof(RingHeader), s.page);
  s.owner = header.owner;
  s.number = header.number;
  s.dirty = (header.flags & kChanged) != 0;
  s.passing = false;
  SetFlags(at, 0);
  RingEntryGone(header.total);
  SetWhere(s.owner, s.number, slot);
}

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

// ---- slots

int SlotOf(const IndexPage* page) { return cache->slots.NumberOf(page); }

IndexPage* HandOut(int slot) {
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
void ReleaseSlot(Slot& slot) {
  if (slot.owner != nullptr) Erase(slot.owner, slot.number);
  slot.owner = nullptr;
  slot.dirty = false;
  slot.used = false;
  slot.passing = false;
}

// A slot emptied for a new page: the next one in clock order that was not
// used since the hand last passed and was not handed out last. Its page
// moves into the ring, or without a ring is written when changed. -1
// when a page could not be written (the page is then lost
// and its room free), or in a quiet step would have to be.
int TakeSlot(bool quiet) {
  // A walk ahead takes the slot of the leaf it passed before the last one
  // (it does not come back to it), when that slot still holds a leaf passed.
  if (quiet) {
    const int older = cache->passedLeaves[1];
    if (older >= 0 && older != cache->recent[0] && older != cache->recent[1]) {
      Slot& s = cache->slots[older];
      if (s.owner != nullptr && s.passing && !s.dirty && s.page.leftmost == 0) {
        ReleaseSlot(s);
        cache->passedLeaves[1] = -1;
        return older;
      }
    }
  }
  // While the cache may grow, a new slot.
  if (TableHasRoom() && cache->slots.Add(cache->slotLimit)) return cache->slots.Count() - 1;
  const int count = cache->slots.Count();
  int slot = -1;
  for (;;) {
    const int at = cache->hand;
    cache->hand = at + 1 < count ? at + 1 : 0;
    Slot& s = cache->slots[at];
    if (at == cache->recent[0] || at == cache->recent[1]) continue;
    if (s.owner != nullptr && s.used) {
      s.used = false;
      continue;
    }
    slot = at;
    break;
  }
  Slot& s = cache->slots[slot];
  if (s.owner != nullptr && s.passing && !s.dirty) {
    ReleaseSlot(s);
  } else if (s.owner != nullptr) {
    // The ring's first words, or no ring when they cannot be had.
    if (cache->ringBytes > 0 && cache->ring.empty()) TakeRingWords(kMaxEntryBytes);
    if (cache->ringBytes > 0 && (cache->ringEntries > 0 || TableHasRoom())) {
      if (!MoveToRing(s, quiet)) return -1;
    } else {
      if (s.dirty && quiet) return -1;
      if (s.dirty && !WritePage(*s.owner, s.number, s.page)) {
        ReleaseSlot(s);
        return -1;
      }
      ReleaseSlot(s);
    }
  }
  return slot;
}

// Gives a free slot to (file, number).
void Occupy(int slot, IndexFile& file, int32_t number) {
  Slot& s = cache->slots[slot];
  s.owner = &file;
  s.number = number;
  s.dirty = false;
  s.passing = false;
  Insert(&file, number, slot);
}

// Puts a page through the memory in one go rather than line by line as the
// search of its items comes to them.
void Prefetch(const IndexPage& page) {
  const char* bytes = reinterpret_cast<const char*>(&page);
  for (size_t at = 64; at < sizeof(IndexPage); at += 64) __builtin_prefetch(bytes + at);
}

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

void EnsureCache() {
  if (cache == nullptr) InitIndexCache();
}

}  // namespace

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

int ReadPagesAhead(IndexFile& file, const int32_t* pages, int count) {
  EnsureCache();
  Cache& c = *cache;
  const size_t size = static_cast<size_t>(IndexPageSize(file.keyLength));
  const size_t room = kWantedBytes / size;
  if (c.wantedOwner != &file) {
    c.wantedOwner = nullptr;
    c.wanted.clear();
    size_t places = 1;
    while (places < 2 * room) places <<= 1;
    c.places.assign(places, 0);
  }
  // The new piece: the pages not read beforehand already, the first ones
  // given as far as the memory still holds them, sorted. Pages in the
  // cache are read as well: they may leave it before the walk comes to
  // them.
  std::vector<int32_t>& wanted = c.wanted;
  const size_t first = wanted.size();
  int given = 0;
  for (; given < count && wanted.size() < room; ++given) {
    const int32_t page = pages[given];
    if (page >= 1 && page < file.recordsInFile && WantedPage(file, page) == nullptr)
      wanted.push_back(page);
  }
  std::sort(wanted.begin() + static_cast<ptrdiff_t>(first), wanted.end());
  wanted.erase(std::unique(wanted.begin() + static_cast<ptrdiff_t>(first), wanted.end()),
               wanted.end());
  if (wanted.size() == first) return given;
  c.wantedBytes.resize(wanted.size() * size);
  c.span.resize(kSpanBytes);
  // Read span by span; the pages that came whole are kept, in order.
  size_t kept = first;
  for (size_t from = first; from < wanted.size();) {
    size_t to = from + 1;
    while (to < wanted.size() &&
           static_cast<int64_t>(wanted[to] - wanted[to - 1] - 1) * static_cast<int64_t>(size) <=
               kGapBytes &&
           static_cast<size_t>(wanted[to] - wanted[from] + 1) * size <= kSpanBytes)
      ++to;
    size_t got = 0;
    const size_t bytes = static_cast<size_t>(wanted[to - 1] - wanted[from] + 1) * size;
    if (TryReadAt(file.file, int64_t{wanted[from]} * static_cast<int64_t>(size), bytes,
                  c.span.data(), &got) != 0)
      got = 0;
    for (size_t k = from; k < to; ++k) {
      const size_t at = static_cast<size_t>(wanted[k] - wanted[from]) * size;
      if (at + size > got) break;
      std::memcpy(c.wantedBytes.data() + kept * size, c.span.data() + at, size);
      wanted[kept++] = wanted[k];
    }
    from = to;
  }
  wanted.resize(kept);
  c.wantedBytes.resize(kept * size);
  const size_t mask = c.places.size() - 1;
  for (size_t k = first; k < kept; ++k) {
    size_t at = PlaceOf(wanted[k], mask);
    while (c.places[at] != 0) at = (at + 1) & mask;
    c.places[at] = static_cast<uint32_t>(k + 1);
  }
  c.wantedOwner = kept > 0 ? &file : nullptr;
  return given;
}

void ForgetPagesAhead(const IndexFile& file, bool keepMemory) {
  if (cache == nullptr || cache->wantedOwner != &file) return;
  if (!keepMemory) return DropWanted();
  cache->wantedOwner = nullptr;
  cache->wanted.clear();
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
  s.passing = quiet && record != cache->run.get();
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
  for (int slot = 0; slot < cache->slots.Count() && held.size() < count; ++slot) {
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
