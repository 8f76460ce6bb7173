#pragma once
// Looking ahead of a walk forward through an index whose entries name the
// records of a table, as the print run and the clipboard list walk the
// cards: the entries of the next some thousand steps are learnt from the
// index by a quiet cursor (which reads the pages ahead of itself when they
// lie all over the file), and the table reads their records in file order
// before they are asked for (ExpectRecords). The walk then takes the
// entries one by one. A walk longer than a few look-aheads says the
// records of all its entries to the table beforehand (PlanRecords), learnt
// by a second quiet cursor going through the index once, so that the table
// is read once for the whole walk and not once for every look-ahead; the
// entries that cursor learns are kept (walk_entries.h), and each later
// look-ahead takes its entries from there rather than from the index. Whatever a step would show
// (the end of the index, damage, a read failure) is left to the walk's own step when it comes to
// it, so the cards, messages and questions come as without looking ahead.
// In multi-user mode nothing is looked ahead: every step goes to the index
// and every record to the file when it is needed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "index/index_cursor.h"
#include "index/walk_entries.h"

struct Table;

// The most entries looked ahead at once (some hundred thousand; fewer when
// their records need more memory than the table keeps for them). 0 or 1:
// none, every step goes to the index (tests compare with that).
extern size_t entriesAhead;
inline constexpr size_t kEntriesAhead = 262144;

class WalkAhead {
 public:
  explicit WalkAhead(IndexFile& index) : ahead_(index, CursorOptions{.quiet = true}) {}

  // Learns the entries after the one cursor stands on and has table (which
  // the entries' records are of) read their records.
  void Start(const IndexCursor& cursor, Table* table);
  // Gives cursor the next entry looked ahead (its key and record; the
  // position stays with the look ahead): false when none is left, cursor
  // then standing on the last one, from where its own step goes on.
  bool Next(IndexCursor& cursor);
  // Ends looking ahead: cursor stands on its entry again, as after the
  // last step without looking ahead.
  void Stop(IndexCursor& cursor, Table* table);
  // Forgets the entries looked ahead, their pages and records.
  void Forget(Table* table);

 private:
  // Says the records of the entries looked ahead and of all entries after
  // them to table (PlanRecords), in looks ahead of room entries.
  void Plan(Table& table, size_t room);
  // The next look-ahead kept (kept_), its first entry being the one cursor
  // stands on: the entries after that one, or -1 when there is none such.
  int TakeKept(const IndexCursor& cursor, size_t room);

  IndexCursor ahead_;  // on the last entry looked ahead
  // The entries looked ahead are given out: the walk's cursor has the key
  // and record of its entry, its position is ahead_'s.
  bool givingOut_ = false;
  // The entries looked ahead: the walk's entry is entry next_ - 1.
  std::vector<int32_t> records_;
  std::string keys_;  // kMaxKeyLength characters an entry
  std::vector<uint8_t> keyLengths_;
  size_t next_ = 0;
  // The records of the walk were said beforehand (or could not be).
  bool planned_ = false;
  WalkEntries kept_;
};
