// Reading and writing the pages of the page cache: a page that follows the
// page read before in the file comes with the pages after it, into a buffer
// of its own (a walk over pages written in key order); a quiet read is one
// attempt without a message.
#include "index/page_tiers.h"

#include "dos/data_file.h"
#include "index/index_io.h"

namespace page_tiers {

namespace {

// Bytes of pages read at once when a page follows the one read before, and
// how far behind the page read before (or behind the pages read ahead) it
// may lie to count as following it.
constexpr int kAheadBytes = 64 * 1024;
constexpr int32_t kFollowing = 4;

}  // namespace

// Forgets the pages of file read ahead or beforehand.
void DropAhead(const IndexFile& file) {
  if (cache->aheadOwner == &file) {
    cache->aheadOwner = nullptr;
    cache->aheadCount = 0;
  }
  if (cache->lastOwner == &file) cache->lastOwner = nullptr;
  if (cache->wantedOwner == &file) DropWanted();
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

}  // namespace page_tiers
