#pragma once
// The page cache shared by all open index files: a fixed number of page
// slots with least-recently-used replacement. A page is written only when it
// is pushed out of the cache or flushed, and only when it was changed.
// Any number of slots from 15 up gives the same files: a page's bytes depend
// on its content alone (index_format.h), only the moment of writing differs.

#include <cstdint>

#include "index/index_format.h"

inline constexpr int kMinCacheSlots = 15;
// Slots set up by InitIndexCache() without a count (about 27 MB, taken at
// start): the upper levels and a good part of the leaves of an index of a
// million keys stay in memory while it is built, which halves the build's
// page transfers against 4096 slots (bench/index_build.cpp).
inline constexpr int kDefaultCacheSlots = 65536;

// The page `page` of file, read when it is not in the cache. nullptr with
// indexOk false when it cannot be had: a failed write of the page pushed out
// (its slot is released), a failed read, or a damaged page or page number.
IndexPage* GetPage(IndexFile& file, int32_t page);
// A new page appended at the end of file (number recordsInFile, which grows
// by one). Its content is the caller's to fill. nullptr with indexOk false
// when the page pushed out could not be written.
IndexPage* NewPage(IndexFile& file, int32_t* number);
// Marks page (from GetPage or NewPage) as changed, only while indexOk.
void MarkPageChanged(IndexPage* page);
// Writes the changed pages of file and releases all its slots; then
// rootPage := workRoot. After a failed write the rest is released unwritten.
void FlushPages(IndexFile& file);
// Releases every slot of file without writing.
void DropPages(IndexFile& file);

// Slots in the cache, and how many of them hold pages of file (only the
// changed ones with dirtyOnly).
int IndexCacheSlots();
int CachedPageCount(const IndexFile& file, bool dirtyOnly);

// Page transfers since the last reset.
struct IndexCacheCounters {
  int64_t reads = 0;
  int64_t writes = 0;
};
extern IndexCacheCounters indexCacheCounters;

// Grows whenever a page cannot be had or damage is found, so that an
// operation can tell a fault from the end of the index.
extern int64_t indexFaults;

// Reports the damage of file once (a Dutch message) and makes indexOk false.
void ReportIndexDamage(IndexFile& file);
