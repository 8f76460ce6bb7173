// The lookup table of the page cache: (file, page number) to the slot or
// ring entry that holds the page, open addressing with linear probing, and
// the count of each file's pages.
#include "index/page_tiers.h"

namespace page_tiers {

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

}  // namespace page_tiers
