// The lookup table of the page cache: (file, page number) to the slot or
// ring entry that holds the page, open addressing with linear probing, and
// the count of each file's pages with the slots they lie in.
#include "index/page_tiers.h"

#include <climits>

namespace page_tiers {

namespace {

Cache::Owner& OwnerOf(const IndexFile* owner) {
  for (Cache::Owner& o : cache->owners) {
    if (o.file == owner) return o;
  }
  return cache->owners.emplace_back(Cache::Owner{owner, 0, INT32_MAX, 0});
}

}  // namespace

int64_t PagesCached(const IndexFile* owner) {
  for (const Cache::Owner& o : cache->owners) {
    if (o.file == owner) return o.count;
  }
  return 0;
}

void SlotsOf(const IndexFile* owner, int32_t* first, int32_t* end) {
  *first = *end = 0;
  for (const Cache::Owner& o : cache->owners) {
    if (o.file == owner && o.firstSlot < o.endSlot) {
      *first = o.firstSlot;
      *end = o.endSlot;
    }
  }
}

namespace {

// Notes that owner has a page in slot (where >= 0) or in the ring.
void NoteWhere(Cache::Owner& owner, int32_t where) {
  if (where < 0) return;
  owner.firstSlot = std::min(owner.firstSlot, where);
  owner.endSlot = std::max(owner.endSlot, where + 1);
}

void Counted(const IndexFile* owner, int delta) {
  Cache::Owner& o = OwnerOf(owner);
  o.count += delta;
  if (o.count == 0) {
    auto& owners = cache->owners;
    owners.erase(owners.begin() + (&o - owners.data()));
  }
}

}  // namespace

// Puts entry in the first free place from its home place on.
void Place(const Entry& entry) {
  size_t i = HomeOf(entry.owner, entry.number);
  while (cache->table[i].owner != nullptr) i = (i + 1) & cache->mask;
  cache->table[i] = entry;
}

void Insert(IndexFile* owner, int32_t number, int32_t where) {
  Cache::Owner& o = OwnerOf(owner);
  ++o.count;
  NoteWhere(o, where);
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
  NoteWhere(OwnerOf(owner), where);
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

}  // namespace page_tiers
