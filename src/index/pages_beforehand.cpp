// Pages read beforehand for a walk (ReadPagesAhead): in file order with few
// large reads, kept beside the cache until the walk comes to them.
#include "index/page_tiers.h"

#include "dos/data_file.h"

namespace page_tiers {

namespace {

// The pages read beforehand for a walk: at most this many bytes of them, read
// in spans of at most kSpanBytes in which gaps of up to kGapBytes between
// two pages wanted are read through (a read costs about as much as copying
// that many bytes).
constexpr size_t kWantedBytes = 12 << 20;
constexpr size_t kSpanBytes = 256 << 10;
constexpr int64_t kGapBytes = 8192;

}  // namespace

// Forgets the pages read beforehand, and their memory.
void DropWanted() {
  cache->wantedOwner = nullptr;
  if (cache->wanted.capacity() == 0) return;
  std::vector<int32_t>().swap(cache->wanted);
  std::vector<uint8_t>().swap(cache->wantedBytes);
  std::vector<uint32_t>().swap(cache->places);
  std::vector<uint8_t>().swap(cache->span);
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

}  // namespace page_tiers

using namespace page_tiers;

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
