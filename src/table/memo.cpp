// The memo file of a table.
//
// The .DBT file: blocks of 512 bytes, block b at byte 512*b.
//   Block 0, the header: bytes 0-3 the number of the next free block
//            (32-bit little-endian); the rest is not used here. A file
//            created here holds 1 there and 508 zero bytes after it.
//   Block 1 on: memo texts. A memo starts at the beginning of the block
//            named in its memo field and runs on through the following
//            blocks up to and including the first end mark 0x1A.
// The memo field of a record (width 10) holds the first block number as
// decimal text, right-aligned; blanks in front are skipped, and a blank field
// or one that holds no number means no memo.
//
// A damaged file may end before a memo's end mark. A block that brings no
// byte (the file layer has shown its read dialog once) or only part of its
// 512 bytes ends the memo there, and an end mark is put behind the bytes that
// came, so the caller always finds the mark at the end of the text.

#include <algorithm>
#include <cstring>
#include <limits>

#include "dos/data_file.h"
#include "dos/file_ops.h"
#include "dos/paths.h"
#include "screen/message_box.h"
#include "screen/text_utils.h"
#include "table/memo.h"
#include "table/table.h"

namespace {

// The block number in a memo field's text; 0 when it holds no number.
int32_t MemoNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    if (value > std::numeric_limits<int32_t>::max()) return 0;
  }
  return int32_t(value);
}

}  // namespace

bool OpenMemo(Table& table, const std::string& tablePath) {
  table.memo = std::make_unique<MemoFile>();
  MemoFile& memo = *table.memo;
  std::string memoPath = ForceExtension(tablePath, ".DBT");
  bool open;
  if (FileExists(memoPath)) {
    open = OpenFile(memo.file, memoPath, 1);
  } else {
    open = CreateFileConfirm(memo.file, memoPath, 1);
    if (open) ShowMessageWait("Memobestand " + memoPath + " aangemaakt.");
  }
  if (!open) {
    table.memo.reset();
    return false;
  }
  memo.blockBuffer.assign(kMemoBlockSize, '\0');
  if (FileSizeOf(memo.file) == 0) {
    memo.blockBuffer[0] = 1;
    WriteBlocks(memo.file, 0, kMemoBlockSize, memo.blockBuffer.data());
    memo.blockBuffer[0] = 0;
  }
  return true;
}

void CloseMemo(Table& table) {
  if (table.memoOpen && table.memo) CloseFile(table.memo->file);
  table.memo.reset();
  table.memoOpen = false;
}

MemoBlock ReadMemoBlock(Table& table, int32_t b) {
  MemoFile& memo = *table.memo;
  memo.blockBuffer.assign(kMemoBlockSize, '\0');
  int count = 0;
  if (b >= 0)
    count =
        ReadBlocks(memo.file, int64_t(b) * kMemoBlockSize, kMemoBlockSize, memo.blockBuffer.data());
  MemoBlock block;
  const char* mark =
      static_cast<const char*>(std::memchr(memo.blockBuffer.data(), kMemoEndMark, size_t(count)));
  if (mark != nullptr) {
    block.count = int(mark - memo.blockBuffer.data()) + 1;
    block.endMark = true;
    std::fill(memo.blockBuffer.begin() + block.count, memo.blockBuffer.end(), '\0');
  } else if (count < kMemoBlockSize) {
    // The file ended inside the memo: it ends here.
    memo.blockBuffer[count] = kMemoEndMark;
    block.count = count + 1;
    block.endMark = true;
  } else {
    block.count = kMemoBlockSize;
  }
  return block;
}

uint16_t ReadMemo(Table& table, int n, uint16_t maxLength, char* buffer) {
  if (n < 1 || n > table.fieldCount || size_t(n) >= table.fields.size()) return 0;
  if (table.fields[n].type != 'M' || !table.memoOpen || !table.memo) return 0;
  std::string text = TrimRight(ReadField(table, n));
  if (text.empty()) return 0;
  int32_t memoNumber = MemoNumber(text);
  // Without a buffer there is nothing to read into, nor a memo it still holds.
  if (memoNumber == 0 || maxLength == 0) return 0;
  MemoFile& memo = *table.memo;
  if (memoNumber == memo.rememberedMemo) return uint16_t(memo.rememberedLength);

  std::memset(buffer, 0, maxLength);
  int32_t total = 0;
  for (int32_t k = 0;; ++k) {
    MemoBlock block = ReadMemoBlock(table, memoNumber + k);
    if (total + block.count <= maxLength) {
      std::memcpy(buffer + total, memo.blockBuffer.data(), size_t(block.count));
      total += block.count;
    } else {
      std::memcpy(buffer + total, memo.blockBuffer.data(), size_t(maxLength - total));
      buffer[maxLength - 1] = kMemoEndMark;
      total = maxLength + 1;
    }
    if (block.endMark || total > maxLength) break;
  }
  if (total > maxLength) total = maxLength;
  memo.rememberedMemo = memoNumber;
  memo.rememberedLength = total;
  return uint16_t(total);
}
