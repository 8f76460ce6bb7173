// The one-record buffer of a table and the field values in it. A record is
// read from the file only when the buffer does not hold it already, so
// reading all fields of a card costs one read.

#include <algorithm>

#include "dos/data_file.h"
#include "screen/text_utils.h"
#include "table/expected_records.h"
#include "table/table.h"
#include "table/table_bytes.h"
#include "table/table_fields.h"

int32_t currentRecord = 0;
bool multiUser = false;

void InitTables() {
  currentRecord = 0;
  multiUser = false;
}

namespace {

// Bytes read at once while records are read one after the other in file
// order: a build or a list in record order costs one read per some hundred
// records instead of one per record.
constexpr int kReadAheadBytes = 32768;

void DropReadAhead(Table& table) {
  if (table.ahead) table.ahead->count = 0;
}

// Takes in records that other stations appended since the table was opened.
void RereadRecordCount(Table& table) {
  table.filePosition = -1;
  DropReadAhead(table);
  DropExpectedRecords(table);
  uint8_t count[4];
  if (ReadBlocks(table.file, 4, 4, count) == 4) table.recordCount = int32_t(GetLittle32(count));
}

// Takes record n from the records read ahead; false when they do not hold
// it (they are then dropped: they serve one forward scan only). In
// multi-user mode every record comes from the file, as another station may
// have changed it.
bool TakeReadAhead(Table& table, int32_t n) {
  if (!table.ahead || table.ahead->count == 0) return false;
  RecordsAhead& ahead = *table.ahead;
  if (multiUser || n < ahead.first || n - ahead.first >= ahead.count) {
    DropReadAhead(table);
    return false;
  }
  const size_t at = size_t(n - ahead.first) * table.recordLength;
  table.recordBuffer.assign(ahead.buffer, at, table.recordLength);
  return true;
}

// Reads record n, which begins at position, into the record buffer. When it
// follows the record read last in the file, the records after it are read
// with it. False when no byte came.
bool ReadRecord(Table& table, int32_t n, int64_t position) {
  const int length = table.recordLength;
  // The record that follows the one read last is read without a seek.
  const bool inOrder = position == table.filePosition;
  int32_t records = 1;
  if (inOrder && !multiUser) {
    records = std::max(1, kReadAheadBytes / std::max(length, 1));
    records = int32_t(std::min<int64_t>(records, int64_t(table.recordCount) - n + 1));
  }
  table.recordBuffer.resize(length, ' ');
  const uint16_t bytes = uint16_t(records * length);
  char* target = table.recordBuffer.data();
  if (records > 1) {
    std::string& buffer = AheadOf(table).buffer;
    if (buffer.size() < bytes) buffer.resize(bytes);
    target = buffer.data();
  }
  const uint16_t got = ReadBlocks(table.file, inOrder ? -1 : position, bytes, target);
  table.filePosition = got == bytes ? position + got : -1;
  if (got == 0) return false;
  const int own = std::min<int>(got, length);
  if (records > 1) {
    table.recordBuffer.replace(0, own, target, own);
    table.ahead->first = n;
    table.ahead->count = got / length;
  }
  // A record cut short by the end of the file ends in blanks, not in bytes
  // of the record read before it.
  std::fill(table.recordBuffer.begin() + own, table.recordBuffer.end(), ' ');
  return true;
}

}  // namespace

bool LoadCurrentRecord(Table& table) {
  int32_t n = currentRecord;
  if (n > table.recordCount && multiUser) RereadRecordCount(table);
  // A negative number (from a damaged index) names no record either.
  if (n > table.recordCount || n < 0) {
    ReportTableError(1, n, table);
    return false;
  }
  if (table.bufferedRecord == n) return true;
  if (n == 0) {
    BlankRecord(table);
  } else if (!TakeExpectedRecord(table, n) && !TakeReadAhead(table, n)) {
    const int64_t position = table.headerLength + int64_t(n - 1) * table.recordLength;
    if (!ReadRecord(table, n, position)) return false;
  }
  if (n != 0) DecodeRecord(table);
  table.bufferedRecord = n;
  return true;
}

int32_t ReadStoredRecords(Table& table, int32_t first, int32_t count, std::string& bytes) {
  bytes.clear();
  if (!table.stored.empty() || table.recordLength == 0 || first < 1 || count < 1 ||
      first > table.recordCount)
    return 0;
  count = std::min(count, table.recordCount - first + 1);
  const int64_t position = table.headerLength + int64_t(first - 1) * table.recordLength;
  bytes.resize(size_t(count) * table.recordLength);
  size_t got = 0;
  // The file stands elsewhere now: the next record read seeks, as after a
  // read out of order.
  table.filePosition = -1;
  DropReadAhead(table);
  if (TryReadAt(table.file, position, bytes.size(), bytes.data(), &got) != 0) got = 0;
  const int32_t whole = int32_t(got / table.recordLength);
  bytes.resize(size_t(whole) * table.recordLength);
  return whole;
}

std::string ReadField(Table& table, int n) {
  if (n > table.fieldCount || n < 0 || size_t(n) >= table.fields.size()) {
    ReportTableError(2, n, table);
    return std::string();
  }
  if (table.bufferedRecord != currentRecord && !LoadCurrentRecord(table)) return std::string();
  const FieldDef& def = table.fields[n];
  return GetFieldText(table.recordBuffer, def.type, def.offset, def.width);
}

std::string GetFieldText(const std::string& buffer, char type, int offset, int width) {
  const StoredFieldText stored = FieldTextIn(buffer, type, offset, width);
  std::string text(stored.held);
  text.append(stored.blanks, ' ');
  return text;
}

void PutFieldText(const std::string& text, std::string& buffer, char type, int offset, int width) {
  if (offset < 0 || width <= 0 || size_t(offset) >= buffer.size()) return;
  size_t room = std::min(size_t(width), buffer.size() - size_t(offset));
  for (size_t i = 0; i < room; ++i) buffer[offset + i] = i < text.size() ? text[i] : ' ';
  if (type == 'L' && !text.empty() && text[0] == 'J') buffer[offset] = 'Y';
}

void BlankRecord(Table& table) {
  if (!table.stored.empty()) table.recordBuffer.resize(table.textLength);
  std::fill(table.recordBuffer.begin(), table.recordBuffer.end(), ' ');
  // The memo read last is forgotten as well, not only its length: a card
  // shown after the blank record must get its own memo text again.
  if (table.memo) {
    table.memo->rememberedLength = 0;
    table.memo->rememberedMemo = 0;
  }
}

void ForgetRecord(Table& table) {
  table.bufferedRecord = -1;
  DropReadAhead(table);
  DropExpectedRecords(table);
  if (table.memo) table.memo->rememberedMemo = 0;
}

int FindField(const Table& table, const std::string& name) {
  std::string wanted = name.substr(0, 10);
  UpperCase(wanted);
  wanted = TrimRight(wanted);
  // The table's names are compared as they are looked for: their first 10
  // characters, upper-cased, so that names in any case can be configured.
  for (int i = 1; i <= table.fieldCount && size_t(i) < table.fields.size(); ++i) {
    std::string name = table.fields[i].name.substr(0, 10);
    UpperCase(name);
    if (name == wanted) return i;
  }
  return 0;
}

std::string FieldName(const Table& table, int n) {
  if (n == 0) return "*";
  if (n < 0 || n > table.fieldCount || size_t(n) >= table.fields.size()) return std::string();
  return table.fields[n].name;
}
