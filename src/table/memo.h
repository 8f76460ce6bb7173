#pragma once
// The memo file beside a table whose memo fields keep their texts in it: a
// .DBT of dBASE III (512-byte blocks) or dBASE IV, or a FoxPro .FPT. Read
// only; a dBASE III one is written only when it is created. The formats are
// described at the top of memo.cpp.

#include <cstdint>
#include <string>

#include "dos/data_file.h"
#include "table/table_kind.h"

struct Table;

inline constexpr int kMemoBlockSize = 512;
// The end mark of a memo text (counted in the length ReadMemo returns).
inline constexpr char kMemoEndMark = 0x1A;

// The memo file of one table, reached through Table::memo.
struct MemoFile {
  DataFile file;  // opened with a block size of one byte
  MemoStyle style = MemoStyle::kDbase3;
  uint32_t blockSize = 512;      // bytes a block (dBASE IV and FoxPro: from the header)
  std::string blockBuffer;       // 512 bytes: the block read last
  int32_t rememberedMemo = 0;    // first block of the memo read last; 0 = none
  int32_t rememberedLength = 0;  // the length that read returned
};

// What ReadMemoBlock found in one block.
struct MemoBlock {
  int count = 0;         // bytes of the block that belong to the memo
  bool endMark = false;  // the block holds the end mark (as its count-th byte)
};

// Opens the memo file of the table's kind beside tablePath. A dBASE III one
// is created (with its header block and the message "Memobestand path
// aangemaakt.") when it is missing; one of another kind is not. On success
// the table's memo link is set; on failure it stays null. Returns success.
bool OpenMemo(Table& table, const std::string& tablePath);
// Closes the memo file when it is open and drops the memo record.
void CloseMemo(Table& table);

// Reads the memo of memo field n of record currentRecord into buffer (which
// holds maxLength bytes); a picture, object or binary memo is read as its
// marker ("<afbeelding>", "<object>", "<binair>"). Returns its length
// including the end mark 0x1A; a
// memo too long ends at maxLength with the mark in the last byte; 0 for no
// memo, a field that is not a memo field, or a closed memo file. Reading the
// memo read last again costs no file access (the buffer is taken to hold it).
// maxLength 0 gives 0 and touches nothing.
uint16_t ReadMemo(Table& table, int n, uint16_t maxLength, char* buffer);
// Reads block b into the memo record's block buffer and reports how much of
// it belongs to the memo.
MemoBlock ReadMemoBlock(Table& table, int32_t b);
