// Creating a table and giving it its fields. The bytes written are those of
// the .DBF layout described in table_open.cpp: header, one descriptor per
// field, 0x0D and 0x1A. A table gets fields only while it has no records.

#include <algorithm>
#include <cstring>

#include "dos/data_file.h"
#include "dos/paths.h"
#include "screen/text_utils.h"
#include "table/table.h"
#include "table/table_bytes.h"

namespace {

constexpr int kMaxNameLength = 10;
constexpr int kMaxNameChanges = 100;
constexpr int kMaxCharacterWidth = 80;
constexpr int kMaxNumericWidth = 14;

bool WriteAll(Table& table, int64_t position, const uint8_t* bytes, int count) {
  return WriteBlocks(table.file, position, uint16_t(count), bytes) == count;
}

bool WriteHeader(Table& table, bool hasMemo) {
  uint8_t header[32] = {};
  header[0] = hasMemo ? 0x83 : 0x03;
  PutLittle32(header + 4, uint32_t(table.recordCount));
  PutLittle16(header + 8, table.headerLength);
  PutLittle16(header + 10, table.recordLength);
  return WriteAll(table, 0, header, sizeof header);
}

bool WriteDescriptor(Table& table, int i) {
  const FieldDef& def = table.fields[i];
  uint8_t descriptor[32] = {};
  std::memset(descriptor, ' ', kMaxNameLength);
  size_t length = std::min<size_t>(def.name.size(), kMaxNameLength);
  std::memcpy(descriptor, def.name.data(), length);
  if (length < kMaxNameLength) descriptor[length] = 0;
  descriptor[10] = 0;
  descriptor[11] = uint8_t(def.type);
  descriptor[16] = def.width;
  descriptor[17] = def.decimals;
  return WriteAll(table, 32 * i, descriptor, sizeof descriptor);
}

bool WriteTerminator(Table& table) {
  const uint8_t end[2] = {0x0D, 0x1A};
  return WriteAll(table, 32 * (table.fieldCount + 1), end, sizeof end);
}

bool IsNameCharacter(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool NameTaken(const Table& table, const std::string& name) {
  for (int i = 1; i <= table.fieldCount; ++i) {
    if (table.fields[i].name == name) return true;
  }
  return false;
}

}  // namespace

bool CreateTable(Table& table, const std::string& path) {
  CloseTable(table);
  std::string tablePath = ForceExtension(path, ".DBF");
  if (!CreateFileConfirm(table.file, tablePath, 1)) {
    table = Table{};
    return false;
  }
  table.recordLength = 1;
  table.headerLength = 33;
  table.recordCount = 0;
  table.fields.assign(1, DeletionFlagField());
  table.fieldCount = 0;
  table.recordBuffer.assign(1, ' ');
  table.bufferedRecord = -1;
  if (WriteHeader(table, false) && WriteTerminator(table)) return true;
  CloseFile(table.file);
  table = Table{};
  return false;
}

bool AddField(Table& table, FieldDef& def) {
  if (table.fieldCount >= kMaxFields) {
    ReportTableError(2, kMaxFields + 1, table);
    return false;
  }
  // Records already in the file would no longer fit the new layout.
  if (table.recordCount != 0 || table.fields.empty()) return false;
  MakeFieldNameUnique(table, def.name);
  NormaliseFieldDef(def);
  table.fields.push_back(def);
  table.fieldCount = uint8_t(table.fieldCount + 1);
  return WriteStructure(table);
}

bool WriteStructure(Table& table) {
  int offset = 0;
  bool hasMemo = false;
  for (int i = 0; i <= table.fieldCount; ++i) {
    table.fields[i].offset = uint16_t(offset);
    offset += table.fields[i].width;
    if (table.fields[i].type == 'M') hasMemo = true;
  }
  table.recordLength = uint16_t(offset);
  table.headerLength = uint16_t(32 * (table.fieldCount + 1) + 1);
  table.recordBuffer.assign(table.recordLength, ' ');
  table.bufferedRecord = -1;
  table.ahead.reset();
  if (!WriteHeader(table, hasMemo)) return false;
  for (int i = 1; i <= table.fieldCount; ++i) {
    if (!WriteDescriptor(table, i)) return false;
  }
  return WriteTerminator(table);
}

void MakeFieldNameUnique(const Table& table, std::string& name) {
  std::string cleaned = TrimRight(name).substr(0, kMaxNameLength);
  UpperCase(cleaned);
  std::string kept;
  for (char c : cleaned) {
    if (IsNameCharacter(uint8_t(c))) kept += c;
  }
  if (kept.empty()) kept = "VELD_" + std::to_string(table.fieldCount + 1);
  if (kept[0] < 'A' || kept[0] > 'Z') kept = ("A" + kept).substr(0, kMaxNameLength);

  for (int changes = 0; changes < kMaxNameChanges && NameTaken(table, kept); ++changes) {
    char last = kept.back();
    bool digitBelowNine = last >= '0' && last <= '8';
    if (kept.size() < kMaxNameLength && !digitBelowNine) {
      kept += '2';
    } else {
      kept.back() = char(last + 1);
    }
  }
  name = kept;
}

void NormaliseFieldDef(FieldDef& def) {
  def.type = char(UpperChar(uint8_t(def.type)));
  int width = def.width;
  int decimals = def.decimals;
  switch (def.type) {
    case 'C':
      width = std::clamp(width, 1, kMaxCharacterWidth);
      if (decimals >= 2) decimals = 0;
      break;
    case 'D':
      width = 8;
      decimals = 0;
      break;
    case 'L':
      width = 1;
      decimals = 0;
      break;
    case 'M':
      width = 10;
      decimals = 0;
      break;
    case 'N':
      width = std::clamp(width, 1, kMaxNumericWidth);
      if (decimals + 2 > width) decimals = width - 2;
      if (width < 3) decimals = 0;
      break;
    default:
      def.type = 'C';
      NormaliseFieldDef(def);
      return;
  }
  def.width = uint8_t(width);
  def.decimals = uint8_t(decimals);
}
