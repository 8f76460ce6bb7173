#pragma once
// Index files: B-trees of order 5 that keep text keys in order, each with a
// 32-bit record number. The on-disk format is described at the top of
// index_format.h; the page cache shared by all open index files is in
// page_cache.h.
//
// A file's operations say in ok whether they worked; a position in the file
// and the walk through it are an IndexCursor's (index_cursor.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/data_file.h"

inline constexpr int kMaxKeyLength = 30;
inline constexpr int kMaxItems = 10;  // items in a full page
inline constexpr int kMinItems = 5;   // items in every page but the root
// Deepest tree a walk follows. A tree built from at most 2^31 records stays
// far below it; a deeper descent means a damaged file.
inline constexpr int kMaxDepth = 16;

// Bytes of one record of an index file with keys of keyLength characters.
constexpr int IndexPageSize(int keyLength) { return 10 * keyLength + 95; }

struct IndexPathEntry {
  int32_t page = 0;
  int item = 0;  // 0 on an upper level: the position lies in the leftmost subtree
};

// One open index file with its header and current position.
struct IndexFile {
  DataFile file;              // block size pageSize: block numbers are page numbers
  int32_t firstFreePage = 0;  // header fields, see index_format.h
  int32_t freePageCount = 0;
  int32_t rootPage = 0;
  uint16_t pageSize = 0;
  int32_t changeCounter = 0;  // compared for a change only; wraps as a 32-bit value
  int32_t recordsInFile = 0;  // records in the file, header included: next page to append
  uint8_t keyLength = 0;      // 1..30
  int32_t workRoot = 0;       // root as this station knows it; to rootPage at a flush
  bool open = false;
  bool damageReported = false;  // the damage message was shown once for this file
  // Made by MakeIndex or given keys since it was opened: its header is
  // written when it is closed. A file that was only read is never written.
  bool keysAdded = false;
  // The outcome of the last operation on the file, the page cache's
  // included: false when a page could not be had or written, or damage
  // was found.
  bool ok = true;
  // Moves on whenever the positions in the file lose their meaning (it is
  // made, opened, closed, given a key, or changed by another station), so
  // that a cursor starts again from no position.
  uint32_t generation = 0;
  // Pages of the file the cache read one by one, and pages that came with
  // the page before them in the file (read ahead): a quiet walk that reads
  // more pages one by one than in file order reads ahead of itself.
  int64_t pagesReadAlone = 0;
  int64_t pagesReadInOrder = 0;
};

// The change counter of a file whose build has not been finished: the one
// MakeIndex writes. A finished build writes its header once more when it
// closes, which moves the counter on, so a file with this counter on disk
// was left behind by a build that never ended.
inline constexpr int32_t kUnfinishedCounter = 1;

// Set by RefreshIndex when another station changed an index; the main
// program reads and clears it.
extern bool indexChanged;

// Sets up the shared page cache (once, at program start). `slots` pages of
// memory are kept (at least 15); the files written do not depend on it.
void InitIndexCache(int slots = 0);

// Creates (or truncates) an index file and writes its header. ok and the
// result tell whether it worked; the new index is empty without position.
// When index is open on path and can be held, the file is emptied through
// that handle instead, keeping its lock throughout.
bool MakeIndex(IndexFile& index, const std::string& path, int keyLength);
// Opens an existing index file. A header that does not fit the key length
// gives "Indexbestand heeft onjuiste veld- of paginalengte ! " and fails, as
// does a header that is plainly damaged; the file is closed again then. A
// file whose build was never finished fails without a message: it is to be
// built again. In multi-user mode, a build another station is still
// running (also one that has only emptied the file yet) is waited for
// instead: the file opens with nothing to walk, and
// RefreshIndex takes the index once that build has ended; and a build
// whose station is gone fails with the file left open and held, so that
// the BuildIndex that follows empties it under that lock.
bool OpenIndex(IndexFile& index, const std::string& path, int keyLength);
// Whether the open index was last written before its table file was (a
// program changed the table since) and is to be built again here, as a
// missing one is. Not when the index cannot be written through its handle
// (a read-only medium), nor when another station's build is being waited
// for. In multi-user mode the file must be had for this station alone (a
// station that holds it is building it already), and it then stays held,
// so that BuildIndex empties it under that lock.
bool IndexOlderThanTable(IndexFile& index, const DataFile& table);
// Writes the changed pages and, for a file made or given keys since it was
// opened, the header (unless multiUser); then closes.
void CloseIndex(IndexFile& index);
// Hands the file of from, open or not, to `to` as it is (its handle, any
// lock on it, its header and state), `to` being closed first when open.
// The pages cached for from are dropped, not written: only a file that was
// read is handed on. from is left closed without closing the handle. The
// positions in both lose their meaning.
void MoveIndexFile(IndexFile& from, IndexFile& to);

// Adds (key, record), the key cut to the key length. REQUIRES: a file just
// made by MakeIndex.
void AddKey(IndexFile& index, std::string_view key, int32_t record);
// -1 when (key, record) comes before (itemKey, itemRecord), +1 after, 0 equal.
// Keys compare byte by byte, a shorter key first; equal keys by record number.
int CompareKeys(const std::string& key, const std::string& itemKey, int32_t record,
                int32_t itemRecord);
