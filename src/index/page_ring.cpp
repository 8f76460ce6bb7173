// The warm part of the page cache: a ring of bytes holding pages in the
// compact form of compact_page.h that left their slots, the oldest leaving
// the cache (written first when changed) when the ring needs their room.
//
// Ring entry (a multiple of 8 bytes, never split by the end of the ring):
//   0   2  total bytes of the entry, header included
//   2   1  flags: alive, changed; 0 for an entry that is gone (taken back
//          into a slot, dropped) and for the padding before the ring's end
//   4   4  page number
//   8   8  the owning file
//   16     the compact page
#include "index/page_tiers.h"

namespace page_tiers {

namespace {

// The ring's first words, taken when the first page moves into it.
constexpr uint64_t kFirstRingBytes = 64 << 10;

}  // namespace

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

}  // namespace page_tiers
