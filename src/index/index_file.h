#pragma once
// Index files: B-trees of order 5 that keep text keys in order, each with a
// 32-bit record number. The on-disk format is described at the top of
// index_format.h; the page cache shared by all open index files is in
// page_cache.h.
//
// The operations take their arguments from, and leave their results in,
// currentKey, currentRecord (table/table.h) and indexOk. Each IndexFile also
// remembers a current position, so NextKey and PrevKey walk on from the key
// found last.

#include <cstdint>
#include <string>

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

struct IndexPage;

// What a walk through an open index keeps from one step to the next.
struct IndexWalkState {
  // The page the last step ended on, so that the next one finds it again
  // without looking it up (the cache checks that it is still that page).
  int32_t endPageNumber = 0;
  IndexPage* endPage = nullptr;
  // While a quiet step runs (NextKeyQuietly): the cache and the walk show
  // nothing. A page is then read with one attempt and no message, damage
  // is noted in indexOk and indexFaults without its message, and no
  // changed page is written: an operation that would need any of that
  // fails instead. keyBefore and pathBefore are the key and the path to go
  // back to when it fails (kept here rather than in the step, which then
  // does not clear room for a whole path each time).
  bool quiet = false;
  std::string keyBefore;
  IndexPathEntry pathBefore[kMaxDepth];
  // Pages of the file read one by one, and pages that came with the page
  // before them in the file (read ahead): a walk that reads more pages one
  // by one than in file order reads ahead of itself (read_ahead.h), up to
  // the leaf `horizon`, and counts again from the counts at that moment.
  int64_t pagesReadAlone = 0;
  int64_t pagesReadInOrder = 0;
  int32_t horizon = 0;
  int64_t aloneBefore = 0;
  int64_t inOrderBefore = 0;
};

// One open index file with its header and current position.
struct IndexFile {
  DataFile file;              // block size pageSize: block numbers are page numbers
  int32_t firstFreePage = 0;  // header fields, see index_format.h
  int32_t freePageCount = 0;
  int32_t rootPage = 0;
  uint16_t pageSize = 0;
  int32_t changeCounter = 0;       // compared for a change only; wraps as a 32-bit value
  int32_t recordsInFile = 0;       // records in the file, header included: next page to append
  uint8_t keyLength = 0;           // 1..30
  int32_t workRoot = 0;            // root as this station knows it; to rootPage at a flush
  int pathDepth = 0;               // 0: no current position
  IndexPathEntry path[kMaxDepth];  // path[0] is the root, path[pathDepth-1] the current page
  bool open = false;
  bool damageReported = false;  // the damage message was shown once for this file
  // Made by MakeIndex or given keys since it was opened: its header is
  // written when it is closed. A file that was only read is never written.
  bool keysAdded = false;
  IndexWalkState walk;
};

// The change counter of a file whose build has not been finished: the one
// MakeIndex writes. A finished build writes its header once more when it
// closes, which moves the counter on, so a file with this counter on disk
// was left behind by a build that never ended.
inline constexpr int32_t kUnfinishedCounter = 1;

// Key of the current index entry, at most 30 characters.
extern std::string currentKey;
// Outcome of the last index operation.
extern bool indexOk;
// Set by RefreshIndex when another station changed an index; the main
// program reads and clears it.
extern bool indexChanged;

// Sets up the shared page cache (once, at program start). `slots` pages of
// memory are kept (at least 15); the files written do not depend on it.
void InitIndexCache(int slots = 0);

// Creates (or truncates) an index file and writes its header. indexOk and the
// result tell whether it worked; the new index is empty without position.
// When index is open on path and can be held, the file is emptied through
// that handle instead, keeping its lock throughout.
bool MakeIndex(IndexFile& index, const std::string& path, int keyLength);
// Opens an existing index file. A header that does not fit the key length
// gives "Indexbestand heeft onjuiste veld- of paginalengte ! " and fails, as
// does a header that is plainly damaged; the file is closed again then. A
// file whose build was never finished fails without a message: it is to be
// built again. In multi-user mode, a build another station is still running
// is waited for instead: the file opens with nothing to walk (indexOk
// false), and RefreshIndex takes the index once that build has ended; and
// a build whose station is gone fails with the file left open and held, so
// that the BuildIndex that follows empties it under that lock.
bool OpenIndex(IndexFile& index, const std::string& path, int keyLength);
// Writes the changed pages and, for a file made or given keys since it was
// opened, the header (unless multiUser); then closes.
void CloseIndex(IndexFile& index);

// No position; currentKey empty, currentRecord 0.
void ClearKey(IndexFile& index);
// Finds the entry (currentKey, currentRecord): true when the key is present;
// rests on the entry with that record number, else on the key's first entry.
bool FindKey(IndexFile& index);
// Rests on the first entry whose key is not below currentKey; when there is
// none indexOk is false, currentKey empty and currentRecord 0.
void SearchKey(IndexFile& index);
// One step forward / back. From no position NextKey yields the smallest key
// and PrevKey the greatest; past either end indexOk is false, currentKey
// empty, currentRecord 0, no position.
void NextKey(IndexFile& index);
void PrevKey(IndexFile& index);

// NextKey in the quiet state (IndexWalkState::quiet), for a walk that learns
// the entries it will come to before it comes to them: a step that NextKey
// could not take without a message or question (past the greatest key,
// damage, a page the file layer does not give at the first attempt, a
// changed page that would have to be written to make room) is not taken:
// the answer is false and the position, currentKey, currentRecord and
// indexOk are as before, so that NextKey from there does what the step
// does, with its messages at that moment. A step onto an entry with record
// number 0 (no card) is not taken either.
bool NextKeyQuietly(IndexFile& index);

// Where NextKeysQuietly puts the entries it lands on: the key of entry i at
// keys + i * keyStride (keyLengths[i] characters, keyStride at least the
// index's key length) and its record number in records[i].
struct EntryList {
  char* keys = nullptr;
  size_t keyStride = 0;
  uint8_t* keyLengths = nullptr;
  int32_t* records = nullptr;
};
// Up to count NextKeyQuietly, one after the other, until one is not taken;
// the entries landed on go to entries. Answers how many were taken. When
// the pages it comes to lie all over the file, it has them read ahead
// (read_ahead.h).
int NextKeysQuietly(IndexFile& index, int count, const EntryList& entries);
// Adds (currentKey, currentRecord). REQUIRES: a file just made by MakeIndex.
void AddKey(IndexFile& index);
// In multi-user mode: notices that another station changed the file (a beep
// of 190 Hz for 8 ms, indexChanged, cached pages dropped, no position) and
// with refind set finds the current entry again. A file that another station
// is building anew has no entries for this station: indexOk false, without
// a message, until its build is finished. One whose build another station
// left unfinished (it no longer holds the file) is built again here, with
// the "Opbouw index " counter (index_build.h).
void RefreshIndex(IndexFile& index, bool refind);

// -1 when (key, record) comes before (itemKey, itemRecord), +1 after, 0 equal.
// Keys compare byte by byte, a shorter key first; equal keys by record number.
int CompareKeys(const std::string& key, const std::string& itemKey, int32_t record,
                int32_t itemRecord);
