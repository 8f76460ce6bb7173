#pragma once
// Inside the table module: the records read before they are asked for.
// Those a walk said it will ask for next (ExpectRecords in table.h), and
// those read with a record that follows the one read before in the file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "table/record_plan.h"
#include "table/table.h"

// Records fetched ahead for a walk through the cards in an order known
// beforehand (ExpectRecords): entry i is record numbers[i], its bytes at
// i * recordLength in bytes when complete[i] is set. next is the entry
// expected to be asked for next.
struct ExpectedRecords {
  std::vector<int32_t> numbers;
  std::vector<uint8_t> complete;
  std::string bytes;
  size_t next = 0;
};

struct RecordsAhead {
  // Records read ahead while the records are read one after the other in
  // file order (only outside multi-user mode): count records from first
  // on, exactly as stored, in buffer. Dropped at any other access, by
  // ForgetRecord and whenever the count is read again.
  std::string buffer;
  int32_t first = 0;
  int32_t count = 0;
  // The records a walk will ask for next (ExpectRecords).
  ExpectedRecords expected;
  // The records of the whole walk, when it said them beforehand
  // (PlanRecords).
  std::unique_ptr<RecordPlan> plan;
};

// The records ahead of table, made when it has none yet.
RecordsAhead& AheadOf(Table& table);

// Copies record n into the record buffer when it is the one expected next
// (or one of the few after it, when a card was passed over without being
// read); false when it is not among them or was not read completely.
bool TakeExpectedRecord(Table& table, int32_t n);
// Forgets the records expected, and those planned.
void DropExpectedRecords(Table& table);
