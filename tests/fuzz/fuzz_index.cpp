// libFuzzer target over the index reader: the input becomes an index file in
// a temporary drive C:, which is opened, walked through in both directions,
// searched and refreshed. Every walk must end after no more steps than the
// file holds items, whatever the pages say. A walk that looks ahead (quiet
// steps and pages read ahead, each left step taken by NextKey) must find
// exactly the entries of a walk with NextKey alone.
//
// Input layout: byte 0 is the key length (taken modulo 31; 0 tries the key
// length the header's page size stands for); bytes 1-4 are four search keys'
// first characters; the rest is the index file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dos/io_result.h"
#include "fuzz_drive.h"
#include "index/index_cursor.h"
#include "index/index_file.h"
#include "index/page_cache.h"
#include "table/table.h"

namespace {

// The drive with a page cache of the smallest size, made once.
FuzzDrive& TheDrive() {
  static FuzzDrive* drive = [] {
    FuzzDrive* d = &TheFuzzDrive("fuzz_index");
    InitIndexCache(kMinCacheSlots);
    return d;
  }();
  return *drive;
}

// Walks with step until it fails; traps when it takes more steps than limit.
template <typename Step>
void Walk(IndexCursor& cursor, Step step, int64_t limit) {
  int64_t steps = 0;
  for (step(cursor); cursor.ok(); step(cursor)) {
    if (++steps > limit) __builtin_trap();
    if (cursor.key().size() > cursor.index().keyLength) __builtin_trap();
  }
}

void Next(IndexCursor& cursor) { cursor.NextKey(); }
void Prev(IndexCursor& cursor) { cursor.PrevKey(); }

using Entries = std::vector<std::pair<std::string, int32_t>>;

Entries WalkWithNextKey(IndexFile& index, int64_t limit) {
  IndexCursor cursor(index);
  Entries seen;
  for (cursor.SeekToFirst(); cursor.ok(); cursor.NextKey()) {
    if (static_cast<int64_t>(seen.size()) > limit) __builtin_trap();
    seen.emplace_back(cursor.key(), cursor.record());
  }
  return seen;
}

// The walk of a print run: quiet steps as far as they go (reading ahead of
// themselves), then one step of NextKey, and so on.
Entries WalkAhead(IndexFile& index, int64_t limit) {
  constexpr int kPiece = 64;
  char keys[kPiece * kMaxKeyLength];
  uint8_t lengths[kPiece];
  int32_t records[kPiece];
  const EntryList list{keys, kMaxKeyLength, lengths, records};
  IndexCursor cursor(index);
  IndexCursor quiet(index, CursorOptions{.quiet = true});
  Entries seen;
  for (cursor.SeekToFirst(); cursor.ok(); cursor.NextKey()) {
    seen.emplace_back(cursor.key(), cursor.record());
    if (seen.size() == 2) cursor.ReadAhead(16);
    quiet.StandOn(cursor);
    for (int taken = kPiece; taken == kPiece;) {
      taken = quiet.NextKeys(kPiece, list);
      for (int i = 0; i < taken; ++i)
        seen.emplace_back(std::string(keys + i * kMaxKeyLength, lengths[i]), records[i]);
      if (!quiet.ok()) __builtin_trap();  // a quiet step that is not taken changes nothing
      if (static_cast<int64_t>(seen.size()) > limit) __builtin_trap();
    }
    cursor.StandOn(quiet);
  }
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  TheDrive().Write("F.IX1", std::string(reinterpret_cast<const char*>(data + 5), size - 5));
  int keyLength = data[0] % 31;
  if (keyLength == 0 && size >= 5 + 14) {
    const int pageSize = data[5 + 12] | data[5 + 13] << 8;
    keyLength = (pageSize - 95) / 10;
    if (keyLength < 1 || keyLength > 30) keyLength = 1;
  }
  if (keyLength == 0) keyLength = 1;

  ResetIoResult();
  multiUser = false;
  IndexFile index;
  if (OpenIndex(index, "C:\\F.IX1", keyLength)) {
    // Each step yields an item of the file not yielded before.
    const int64_t items = int64_t{10} * index.recordsInFile;
    const Entries stepped = WalkWithNextKey(index, items);
    if (WalkAhead(index, items) != stepped) __builtin_trap();
    IndexCursor cursor(index);
    Walk(cursor, Prev, items);
    for (int i = 1; i <= 4; ++i) {
      cursor.SearchKey(std::string(1, static_cast<char>(data[i])) + "A");
      if (cursor.ok()) Walk(cursor, Next, items);
      cursor.FindKey(std::string(1, static_cast<char>(data[i])), data[i]);
      if (cursor.ok() || cursor.Valid()) Walk(cursor, Prev, items);
    }
    multiUser = true;
    RefreshIndex(cursor, true);
    CloseIndex(index);  // in multi-user mode: no header write
    multiUser = false;
  }
  return 0;
}
