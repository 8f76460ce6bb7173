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
#include <vector>

#include "host/temp_file.h"

struct Table;

struct RecordPlan {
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
};

// Gathers the records of the plan's next batch into the entries expected,
// numbers[0 .. count) being that batch: true when it was, the plan moving on
// to the batch after it (or gone after the last). False, the plan gone, when
// numbers are not the batch planned: the batch is then read from the table.
bool GatherPlannedBatch(Table& table, const int32_t* numbers, int count);
// Forgets the plan of table and gives its scratch space back.
void DropRecordPlan(Table& table);
