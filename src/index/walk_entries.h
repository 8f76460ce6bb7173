#pragma once
// The entries of a long walk forward through an index, learnt beforehand by
// a quiet cursor and kept in a scratch file (host/temp_file.h) look-ahead by
// look-ahead, with a cursor standing on the last entry of each, so that the
// walk later gets each look-ahead from the file instead of going through
// the index a second time.
//
// The file holds the look-aheads one after the other, each in pieces of
// the entries NextKeys gave at once:
//   int32                  n, the entries of the piece
//   n * kMaxKeyLength      their keys, each padded with what follows it
//   n                      their key lengths
//   n * 4                  their record numbers (int32)

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "host/temp_file.h"
#include "index/index_cursor.h"

class WalkEntries {
 public:
  // Begins keeping entries of index (forgetting those kept); false when
  // there is no scratch file.
  bool Begin(IndexFile& index);
  // Appends the first n entries of entries (as NextKeys gave them) to the
  // look-ahead being kept; false when the scratch file does not take them
  // (all kept are then forgotten).
  bool Add(const EntryList& entries, int n);
  // Ends the look-ahead being kept: its last entry is where cursor stands.
  void EndLookAhead(const IndexCursor& cursor);
  // Whether a look-ahead kept is left to take.
  bool Left() const { return next_ < lookAheads_.size(); }
  // The next look-ahead kept, into entries (its entry i at i, at most room
  // of them), end standing on its last entry: the number of entries, 0 when
  // it cannot be had (all kept are then forgotten).
  int Take(const EntryList& entries, int room, IndexCursor& end);
  // Forgets the entries kept and gives their scratch space back.
  void Clear();

 private:
  struct LookAhead {
    int64_t at = 0;  // its first piece in the file
    int count = 0;
  };
  IndexFile* index_ = nullptr;
  host::TempFile file_;
  std::vector<LookAhead> lookAheads_;
  std::deque<IndexCursor> ends_;  // on the last entry of each
  std::vector<char> piece_;
  size_t next_ = 0;
  int counted_ = 0;      // the entries of the look-ahead being kept
  int64_t startAt_ = 0;  // and its first piece
};
