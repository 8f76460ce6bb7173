#pragma once
// Small tables for tests of the card model: an in-memory table without a
// file (fields back to back after the deletion flag, one record held as
// record 1), and the bytes of .DBF and .DBT files for tests that read memos.

#include <string>
#include <vector>

#include "table/table.h"

struct CardTableField {
  std::string name;
  char type = 'C';
  int width = 1;
  int decimals = 0;
};

// Fills table with the fields and one blank record, held as record 1, which
// becomes currentRecord; recordCount 1. No file is touched as long as the
// program asks for record 1.
void MakeMemoryTable(Table& table, const std::vector<CardTableField>& fields);
// Writes text (cut or padded to the width) into field name of the record
// held; "*" names the deletion flag.
void PutTestField(Table& table, const std::string& name, const std::string& text);

// A .DBF with the fields and records; each record lists its values in field
// order, with the deletion flag (" " or "*") first. withMemo sets the memo
// flag of the version byte.
std::string DbfBytes(const std::vector<CardTableField>& fields,
                     const std::vector<std::vector<std::string>>& records, bool withMemo);
// A .DBT holding the memo texts one after the other, each from the start of
// a block and ended by 26; blocks receives the first block of each.
std::string DbtBytes(const std::vector<std::string>& memos, std::vector<int>& blocks);

// A table NAAM (C, nameWidth), NOTITIE (M 10) with its memo file: one record
// "Jansen" for each memo, in order, and a last record "Zonder" without one.
struct MemoTableFiles {
  std::string dbf;
  std::string dbt;
};
MemoTableFiles MemoTableBytes(const std::vector<std::string>& memos, int nameWidth);
