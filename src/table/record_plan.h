#pragma once
// Inside the table module: the records of a long walk through the cards in
// an order known beforehand (PlanRecords in table.h), read with one pass
// over the table into a scratch file, batch by batch of the walk, so that
// each batch the walk then expects (ExpectRecords) is gathered from its
// own part of the scratch file instead of with a pass over the whole table
// of its own. However large the table, its records are read once a walk,
// in memory that does not grow with it.
//
// The scratch file (host/temp_file.h) is a sequence of chunks, each
//   int64  the position of the chunk before it in the same chain, -1: none
//   int32  the number of items that follow
//   int32  0
//   the items
// and holds two kinds of chains, each read back to front from its last
// chunk, the only thing of it kept in memory:
//   - one a slice of the table (kSliceRecords records): the walk's pairs of
//     that slice, record number and rank in the walk, two int32 each;
//   - one a batch of the walk: its records, each its rank, its record
//     number (two int32) and the record's bytes exactly as stored.

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/temp_file.h"

struct Table;

// A batch gathered from the file on a thread of its own while the walk
// takes the batch before it: the records' bytes at their places and the
// number of the record at each place (0: none had).
struct GatheredBatch {
  int64_t batch = -1;
  std::string bytes;
  std::vector<int32_t> records;
};

struct RecordPlan {
  RecordPlan() = default;
  RecordPlan(const RecordPlan&) = delete;
  RecordPlan& operator=(const RecordPlan&) = delete;
  ~RecordPlan() { Wait(); }
  // Waits for the batch being gathered ahead.
  void Wait() {
    if (gathering.joinable()) gathering.join();
  }

  host::TempFile file;
  int batch = 1;       // ranks a batch, all but the last
  int64_t total = 0;   // ranks planned
  int64_t next = 0;    // the rank of the batch expected next
  bool ready = false;  // the pass was made: batches come from the file
  bool failed = false;
  std::vector<int64_t> sliceChains;     // the last chunk of each slice's chain
  std::vector<std::string> slicePairs;  // and the pairs not yet written
  std::vector<int64_t> batchChains;     // the last chunk of each batch's chain
  std::vector<int32_t> batchFirst;      // the record of each batch's first rank
  // The next batch gathered ahead, when the process may use more than one
  // core; the thread that gathers it only reads the file and fills ahead.
  bool gathersAhead = false;
  GatheredBatch ahead;
  std::thread gathering;
};

// The batch size of a walk through table that gathers its batches ahead:
// half of room, when the table is big enough for such a walk to be
// planned and the process may use more than one core; else room.
int PlannedBatchRoom(const Table& table, int room);

// Gathers the records of the plan's next batch into the entries expected,
// numbers[0 .. count) being that batch: true when it was, the plan moving on
// to the batch after it (or gone after the last). False, the plan gone, when
// numbers are not the batch planned: the batch is then read from the table.
bool GatherPlannedBatch(Table& table, const int32_t* numbers, int count);
// Forgets the plan of table and gives its scratch space back.
void DropRecordPlan(Table& table);
