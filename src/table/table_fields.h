#pragma once
// Inside the table module: the field array built from a table's
// descriptors, and the texts of a record whose fields are not all text.

#include <cstdint>

#include "table/table.h"
#include "table/table_kind.h"

// Builds table.fields (and, for fields not stored as text, table.stored) from
// the descriptors in bytes[0 .. bytesRead) as layout places them, within
// table.recordLength. Returns whether a field keeps its text in a memo file.
bool BuildFields(Table& table, const TableLayout& layout, const uint8_t* bytes, int bytesRead);

// For a table with stored forms: turns the record as stored, now in the
// record buffer, into the fields' texts (the stored record is kept in
// rawRecord). Does nothing for a table without.
void DecodeRecord(Table& table);
