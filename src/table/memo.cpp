// The memo file of a table.
//
// The dBASE III .DBT file: blocks of 512 bytes, block b at byte 512*b.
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
//
// The dBASE IV .DBT file (dBASE IV, 5 and 7): block 0 holds the next free
// block at 0 and the block length at 20 (16-bit little-endian; 0 means 512).
// A memo starts at byte blockLength*b with FF FF 08 00 and its length
// (32-bit little-endian, these 8 bytes included), then its text. A memo
// without that leader is read as a dBASE III one.
//
// The FoxPro .FPT file: a 512-byte header with the next free block at 0
// (32-bit big-endian) and the block size at 6 (16-bit big-endian; 0 is
// taken as 64). A memo starts at byte blockSize*b with its type (32-bit
// big-endian: 0 a picture, 1 text, 2 an object) and its length (32-bit
// big-endian), then its bytes. Visual FoxPro memo fields hold b as four
// binary bytes; the table gives it as decimal text (table_fields.cpp).
//
// The memo file of a table the user named directly is opened to read only
// and, when it is missing, not made: the memo fields are empty, and one
// message names the file.
//
// A counted memo (dBASE IV, FoxPro) that runs past the end of its file ends
// where the file does. A picture, object or other binary memo is read as
// its marker, never as its bytes.

#include <algorithm>
#include <cstring>
#include <limits>

#include "dos/data_file.h"
#include "dos/file_ops.h"
#include "dos/paths.h"
#include "dos/shown_names.h"
#include "screen/message_box.h"
#include "screen/text_utils.h"
#include "table/memo.h"
#include "table/table.h"
#include "table/table_bytes.h"

namespace {

// The block size of a FoxPro memo file whose header gives none.
constexpr uint32_t kFoxProBlockSize = 64;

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

// The block size from a dBASE IV or FoxPro memo file's header.
void ReadHeader(MemoFile& memo) {
  uint8_t header[32] = {};
  ReadBlocks(memo.file, 0, sizeof header, header);
  if (memo.style == MemoStyle::kFoxPro) {
    const uint32_t size = uint32_t(header[6]) << 8 | header[7];
    memo.blockSize = size == 0 ? kFoxProBlockSize : size;
  } else {
    const uint32_t length = uint32_t(header[20]) | uint32_t(header[21]) << 8;
    memo.blockSize = length == 0 ? kMemoBlockSize : length;
  }
}

uint32_t Big32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Puts text (count bytes, or the marker) and the end mark into buffer
// (maxLength bytes, at least 1): cut to maxLength - 1 bytes when longer.
// Returns the length with the mark.
uint16_t PutCounted(Table& table, int64_t at, uint32_t count, uint16_t maxLength, char* buffer) {
  const uint32_t room = uint32_t(maxLength) - 1;
  const uint16_t wanted = uint16_t(std::min(count, room));
  uint16_t got = wanted == 0 ? 0 : ReadBlocks(table.memo->file, at, wanted, buffer);
  buffer[got] = kMemoEndMark;
  return uint16_t(got + 1);
}

uint16_t PutMarker(const char* marker, uint16_t maxLength, char* buffer) {
  const uint16_t length = uint16_t(std::min<size_t>(std::strlen(marker), maxLength - 1u));
  std::memcpy(buffer, marker, length);
  buffer[length] = kMemoEndMark;
  return uint16_t(length + 1);
}

// A counted memo (dBASE IV, FoxPro) into buffer; -1 when the memo at block
// has no dBASE IV leader and is to be read as a dBASE III one.
int ReadCountedMemo(Table& table, int32_t block, uint16_t maxLength, char* buffer) {
  MemoFile& memo = *table.memo;
  const int64_t at = int64_t(block) * memo.blockSize;
  uint8_t leader[8] = {};
  const uint16_t got = ReadBlocks(memo.file, at, sizeof leader, leader);
  if (memo.style == MemoStyle::kDbase4) {
    if (got < 8 || leader[0] != 0xFF || leader[1] != 0xFF || leader[2] != 0x08 || leader[3] != 0)
      return memo.blockSize == kMemoBlockSize ? -1 : PutMarker("", maxLength, buffer);
    const uint32_t length = GetLittle32(leader + 4);
    return PutCounted(table, at + 8, length < 8 ? 0 : length - 8, maxLength, buffer);
  }
  if (got < 8) return PutMarker("", maxLength, buffer);
  switch (Big32(leader)) {
    case 0:
      return PutMarker("<afbeelding>", maxLength, buffer);
    case 1:
      return PutCounted(table, at + 8, Big32(leader + 4), maxLength, buffer);
    case 2:
      return PutMarker("<object>", maxLength, buffer);
    default:
      return PutMarker("<binair>", maxLength, buffer);
  }
}

}  // namespace

bool OpenMemo(Table& table, const std::string& tablePath) {
  table.memo = std::make_unique<MemoFile>();
  MemoFile& memo = *table.memo;
  const TableLayout& layout = LayoutOfKind(table.kind);
  memo.style = layout.memo;
  std::string memoPath = ForceExtension(tablePath, layout.memoExtension);
  bool open = false;
  if (FileExists(memoPath)) {
    open = table.viewed ? OpenFileToRead(memo.file, memoPath, 1) : OpenFile(memo.file, memoPath, 1);
  } else if (table.viewed) {
    // Nothing is made beside a table that is only viewed.
    if (FirstViewedMessage(TheViewedMessages().memo))
      ShowMessageWait("Memobestand " + ShownTablePath(memoPath) +
                      " ontbreekt; de memovelden blijven leeg.");
  } else if (memo.style == MemoStyle::kDbase3) {
    open = CreateFileConfirm(memo.file, memoPath, 1);
    if (open) ShowMessageWait("Memobestand " + ShownFileName(memoPath) + " aangemaakt.");
  }
  if (!open) {
    table.memo.reset();
    return false;
  }
  memo.blockBuffer.assign(kMemoBlockSize, '\0');
  if (memo.style != MemoStyle::kDbase3) {
    ReadHeader(memo);
    return true;
  }
  if (!table.viewed && FileSizeOf(memo.file) == 0) {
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
  if (memo.style != MemoStyle::kDbase3)
    total = ReadCountedMemo(table, memoNumber, maxLength, buffer);
  if (total > 0) {
    memo.rememberedMemo = memoNumber;
    memo.rememberedLength = total;
    return uint16_t(total);
  }
  total = 0;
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
