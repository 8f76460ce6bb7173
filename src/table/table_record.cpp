// The one-record buffer of a table and the field values in it. A record is
// read from the file only when the buffer does not hold it already, so
// reading all fields of a card costs one read.

#include <algorithm>
#include <limits>

#include "dos/data_file.h"
#include "screen/text_utils.h"
#include "table/table.h"
#include "table/table_bytes.h"

int32_t currentRecord = 0;
bool multiUser = false;

void InitTables() {
  currentRecord = 0;
  multiUser = false;
}

namespace {

// Takes in records that other stations appended since the table was opened.
void RereadRecordCount(Table& table) {
  table.filePosition = -1;
  uint8_t count[4];
  if (ReadBlocks(table.file, 4, 4, count) == 4) table.recordCount = int32_t(GetLittle32(count));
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
  } else {
    int64_t position = table.headerLength + int64_t(n - 1) * table.recordLength;
    if (position > std::numeric_limits<int32_t>::max()) {
      ReportTableError(1, n, table);
      return false;
    }
    table.recordBuffer.resize(table.recordLength, ' ');
    // The record that follows the one read last is read without a seek.
    int32_t at = position == table.filePosition ? -1 : int32_t(position);
    uint16_t got = ReadBlocks(table.file, at, table.recordLength, table.recordBuffer.data());
    table.filePosition = got == table.recordLength ? position + got : -1;
    if (got == 0) return false;
    // A record cut short by the end of the file ends in blanks, not in bytes
    // of the record read before it.
    std::fill(table.recordBuffer.begin() + got, table.recordBuffer.end(), ' ');
  }
  table.bufferedRecord = n;
  return true;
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
  if (width < 0) width = 0;
  std::string text(size_t(width), ' ');
  if (offset >= 0 && size_t(offset) < buffer.size()) {
    size_t available = std::min(size_t(width), buffer.size() - size_t(offset));
    text.replace(0, available, buffer, size_t(offset), available);
  }
  if (type == 'L') {
    char first = text.empty() ? ' ' : text[0];
    if (first == 'Y' || first == 'J' || first == 'T') return "Ja ";
    if (first == 'N' || first == 'F') return "Nee";
    return "   ";
  }
  return text;
}

void PutFieldText(const std::string& text, std::string& buffer, char type, int offset, int width) {
  if (offset < 0 || width <= 0 || size_t(offset) >= buffer.size()) return;
  size_t room = std::min(size_t(width), buffer.size() - size_t(offset));
  for (size_t i = 0; i < room; ++i) buffer[offset + i] = i < text.size() ? text[i] : ' ';
  if (type == 'L' && !text.empty() && text[0] == 'J') buffer[offset] = 'Y';
}

void BlankRecord(Table& table) {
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
  if (table.memo) table.memo->rememberedMemo = 0;
}

int FindField(const Table& table, const std::string& name) {
  std::string wanted = name.substr(0, 10);
  UpperCase(wanted);
  wanted = TrimRight(wanted);
  for (int i = 1; i <= table.fieldCount && size_t(i) < table.fields.size(); ++i) {
    if (table.fields[i].name == wanted) return i;
  }
  return 0;
}

std::string FieldName(const Table& table, int n) {
  if (n == 0) return "*";
  if (n < 0 || n > table.fieldCount || size_t(n) >= table.fields.size()) return std::string();
  return table.fields[n].name;
}
