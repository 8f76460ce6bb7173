// Opening and closing a dBASE table.
//
// The .DBF file of dBASE III, as the program also writes it. All numbers
// little-endian, all field data text. The later kinds differ in where they
// keep their descriptors and in field types stored as binary numbers
// (table_kind.h, table_fields.cpp).
//
//   Header, 32 bytes at offset 0:
//     0   1  version: the kind (table_kind.h). In dBASE III bit 7 (0x80)
//            says the table has a memo file; a later kind has one when a
//            field keeps its text there. Written as 0x83 when a field has
//            type M, else 0x03; a kind not read is refused with a message.
//     1   3  date of last update (Y, M, D); ignored, written as 0 0 0
//     4   4  record count (signed 32-bit)
//     8   2  header length = position of record 1; written 32*(fields+1)+1
//    10   2  record length, deletion flag included; written 1 + sum of widths
//    12  20  reserved (zeros)
//
//   Field descriptor i (i = 1 for the first field), 32 bytes at 32*i:
//     0  10  name: taken up to the first NUL, trailing bytes below 33
//            dropped. Written as the name, one NUL, blanks up to 10 bytes
//            (a 10-character name fills all ten).
//    10   1  eleventh name byte; ignored, written 0
//    11   1  type: C, D, L, M or N (F is read as N; the other types of
//            the later kinds: table_fields.cpp)
//    12   4  field data address; ignored, written 0
//    16   1  width in bytes (1..255; a wider C field keeps the high byte
//            in the decimals byte, table_fields.cpp)
//    17   1  decimals
//    18  14  reserved (zeros)
//
//   Terminator 0x0D at 32*(fields+1), written followed by 0x1A (so a new
//   table with n fields is 32*(n+1)+2 bytes). Reading does not look for it:
//   the field list ends at the record length or at byte 2432, whichever
//   comes first (at most 75 descriptors).
//
//   Record k (1..count) at headerLength + (k-1)*recordLength: the deletion
//   flag (blank, or "*" for a deleted record) and the fields in descriptor
//   order without gaps, each exactly its width. One 0x1A may follow the last
//   record. A field that runs past the record length (a damaged file) reads
//   as blanks beyond it.
//
//   Stored forms: C text padded with blanks; D YYYYMMDD or 8 blanks; L Y/J/T
//   true, N/F false, blank none; M the memo's first block number as decimal
//   text, blank for none (memo.cpp); N the number as text.
//
// The size check: when header length + count * record length differs from
// the file size by more than one byte (an end-of-file byte may or may not
// follow), the count is recomputed from the size, shown, and written back at
// offset 4. That repair is the only write an open makes, and a table the
// user named directly (ViewTable) is not repaired: its count is taken from
// the size in memory, with the message once a run. A table whose
// count (stored, or recomputed from its size) does not fit the signed 32
// bits is refused, and nothing is written.

#include <algorithm>
#include <cstring>
#include <limits>

#include "dos/data_file.h"
#include "dos/error_text.h"
#include "host/console.h"
#include "host/table_code_page.h"
#include "screen/message_box.h"
#include "table/table.h"
#include "table/table_bytes.h"
#include "table/table_fields.h"
#include "table/table_kind.h"

namespace {

// The last open refused its file for the file's kind.
bool kindRefused = false;

// Reads the structure bytes; returns how many came (0 on failure).
int ReadStructureBytes(Table& table, uint8_t* bytes) {
  std::memset(bytes, 0, kLargestStructureBytes);
  return ReadBlocks(table.file, 0, kLargestStructureBytes, bytes);
}

// Checks the stored record count against the file size and repairs it;
// false when the table holds more records than the count can say.
bool CheckSize(Table& table, const std::string& path, uint32_t stored, int64_t actual) {
  const int64_t expected = int64_t{stored} * table.recordLength + table.headerLength;
  const int64_t difference = expected - actual;
  const bool matches = difference >= -1 && difference <= 1;
  const int64_t count =
      matches ? int64_t{stored} : (actual - table.headerLength) / table.recordLength;
  if (count > std::numeric_limits<int32_t>::max()) {
    ReportError("Bestand " + path + " is te groot: meer dan " +
                std::to_string(std::numeric_limits<int32_t>::max()) + " kaarten.");
    return false;
  }
  table.recordCount = int32_t(count);
  if (matches) return true;
  // A viewed table keeps the count in memory, and says so once a run.
  if (table.viewed && !FirstViewedMessage(TheViewedMessages().size)) return true;
  host::TheConsole().Bell();
  ShowMessageWait("Grootte van " + path + " komt niet overeen " +
                  "met aantal kaarten. Werkelijk aantal kaarten is " +
                  std::to_string(table.recordCount) + ".");
  if (table.viewed) return true;
  uint8_t bytes[4];
  PutLittle32(bytes, uint32_t(table.recordCount));
  WriteBlocks(table.file, 4, 4, bytes);
  return true;
}

}  // namespace

bool TableKindRefused() { return kindRefused; }

bool OpenTable(Table& table, const std::string& path) {
  CloseTable(table);
  kindRefused = false;
  const bool viewed = IsViewedTable(path);
  if (!(viewed ? OpenFileToRead(table.file, path, 1) : OpenFile(table.file, path, 1))) return false;
  table.viewed = viewed;
  uint8_t bytes[kLargestStructureBytes];
  int bytesRead = ReadStructureBytes(table, bytes);
  if (bytesRead == 0) {
    CloseFile(table.file);
    table = Table{};
    return false;
  }
  std::string shownPath = ShownTablePath(FileNameOf(table.file));
  const uint32_t storedCount = GetLittle32(bytes + 4);
  table.headerLength = GetLittle16(bytes + 8);
  table.recordLength = GetLittle16(bytes + 10);

  // A record of the deletion flag alone holds no field: nothing to open,
  // and no count to check (a record length of 0 gives none).
  if (table.recordLength <= 1) {
    CloseFile(table.file);
    table = Table{};
    return false;
  }
  const TableLayout* layout = LayoutOfVersion(bytes[0]);
  if (layout == nullptr) {
    CloseFile(table.file);
    table = Table{};
    kindRefused = true;
    // The path last: a message shows two lines, and a long path is cut.
    ReportError("Niet te openen (" + KindOfFile(bytes, bytesRead) + "): " + shownPath);
    return false;
  }
  // A dBASE III table's structure lies in its first 2432 bytes.
  if (layout->kind == TableKind::kDbase3) bytesRead = std::min(bytesRead, kStructureBytes);
  table.kind = layout->kind;
  // A file shorter than its own header has no records to count; it is
  // refused rather than "repaired" into a negative count. A size that could
  // not be read has been reported by the file layer already.
  int64_t size = FileSizeOf(table.file);
  if (size < table.headerLength) {
    CloseFile(table.file);
    table = Table{};
    if (size >= 0) ReportDamagedTable(shownPath);
    return false;
  }
  // The fields are taken before the count is checked, so that a file that
  // is refused for want of fields is never written.
  const bool memoFields = BuildFields(table, *layout, bytes, bytesRead);
  // A dBASE III table says in its version byte that it has a memo file;
  // one of another kind has it when a field keeps its text there.
  const bool hasMemo = layout->kind == TableKind::kDbase3 ? (bytes[0] & 0x80) != 0 : memoFields;
  if (table.fieldCount == 0) {
    CloseFile(table.file);
    table = Table{};
    return false;
  }
  if (!CheckSize(table, shownPath, storedCount, size)) {
    CloseFile(table.file);
    table = Table{};
    return false;
  }
  table.recordBuffer.assign(size_t(RecordBufferLength(table)), ' ');
  table.bufferedRecord = -1;
  table.codePage = host::ChooseTableCodePage(path, bytes[29]);
  if (hasMemo) table.memoOpen = OpenMemo(table, path);
  return true;
}

void CloseTable(Table& table) {
  if (table.memoOpen) CloseMemo(table);
  CloseFile(table.file);
  table = Table{};
}
