// The hot part of the page cache: slots of unpacked pages, replaced in clock
// order (a slot used since the hand last passed it gets another round), with
// a walk ahead's leaves giving their slots back at once.
#include "index/page_tiers.h"

namespace page_tiers {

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

}  // namespace page_tiers
