#pragma once
// The page cache shared by all open index files: pages in use unpacked in
// slots with least-recently-used replacement, and behind them, in the same
// memory, about twice as many pages kept compact (page_cache.cpp). A page is
// written only when it leaves the cache or is flushed, and only when it was
// changed. Any cache size from 15 slots up gives the same files: a page's
// bytes depend on its content alone (index_format.h), only the moment of
// writing differs.

#include <cstdint>

#include "index/index_format.h"

inline constexpr int kMinCacheSlots = 15;
// The memory of InitIndexCache() without a count, at most: that of 65536
// unpacked pages (about 27 MB, plus some 4 MB for the lookup table, taken
// as the cache fills), as 16384 slots and a ring that holds some
// 85,000 compact pages of keys up to 30 characters: every page of an index
// that a build adds key by key (at most 32,767, index_build.h) stays in
// memory while it is built.
inline constexpr int kDefaultCacheSlots = 65536;

// The page `page` of file, read when it is not in the cache. nullptr with
// file.ok false when it cannot be had: a failed write of the page pushed out
// (its slot is released), a failed read, or a damaged page or page number.
// Asked quietly (a walk ahead of what is shown), a page is read with one
// attempt and no message, damage is noted in file.ok and indexFaults
// without its message, and no changed page is written to make room: the
// page is not had instead. The pages a quiet walk brings in leave the cache
// sooner (page_cache.cpp).
IndexPage* GetPage(IndexFile& file, int32_t page, bool quiet = false);
// GetPage for a page got before that may since have left its slot: had
// itself when it is still the page there.
IndexPage* GetPageAgain(IndexFile& file, int32_t page, IndexPage* had, bool quiet = false);
// GetPage of the child page of item `item` of parent (0: the leftmost
// child), parent being a page just got from the cache.
IndexPage* GetChildPage(IndexFile& file, const IndexPage* parent, int item, bool quiet = false);
// A new page appended at the end of file (number recordsInFile, which grows
// by one). Its content is the caller's to fill. nullptr with file.ok false
// when the page pushed out could not be written.
IndexPage* NewPage(IndexFile& file, int32_t* number);
// Reads the pages of file named in pages[0 .. count) that were not read
// beforehand already, in file order with few large reads and without any
// message, and keeps them (up to a fixed amount of memory, with those of
// the calls before for the same file) beside the cache until
// ForgetPagesAhead or until the file's pages are flushed or dropped, so that
// a walk that comes to them gets them without a read each, also when they
// have left the cache meanwhile. A page that cannot be read now is read
// when it is wanted, as without this call. Answers how many of the pages
// given, from the first on, were looked at: fewer than count when the
// memory was full.
int ReadPagesAhead(IndexFile& file, const int32_t* pages, int count);
// Forgets the pages of file read beforehand, and their memory unless
// keepMemory (more are read soon).
void ForgetPagesAhead(const IndexFile& file, bool keepMemory = false);
// Marks page (from GetPage or NewPage) as changed, only while its file is ok.
void MarkPageChanged(IndexPage* page);
// Writes the changed pages of file and releases all its slots; then
// rootPage := workRoot. After a failed write the rest is released unwritten.
void FlushPages(IndexFile& file);
// Releases every slot of file without writing.
void DropPages(IndexFile& file);

// The size of the cache as InitIndexCache took it (in unpacked pages), and
// how many pages of file it holds (only the changed ones with dirtyOnly).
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

// Reports the damage of file once (a Dutch message) and makes file.ok false.
void ReportIndexDamage(IndexFile& file);
// ReportIndexDamage, or quietly only its effect on file.ok and indexFaults
// (the damage is reported when a loud step comes to it).
void NoteIndexDamage(IndexFile& file, bool quiet);
