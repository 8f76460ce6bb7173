#pragma once
// Inside the table module: the records a walk said it will ask for next
// (ExpectRecords in table.h), as LoadCurrentRecord takes them.

#include <cstdint>

#include "table/table.h"

// Copies record n into the record buffer when it is the one expected next
// (or one of the few after it, when a card was passed over without being
// read); false when it is not among them or was not read completely.
bool TakeExpectedRecord(Table& table, int32_t n);
// Forgets the records expected.
void DropExpectedRecords(Table& table);
