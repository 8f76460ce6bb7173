#pragma once
// A small raw writer of .DBF bytes for tests that need files python3-dbf
// will not write: damaged headers, lower-case names, odd widths.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct RawField {
  std::string name;  // written as is, NUL-padded to 10 bytes
  char type;
  int width;
  int decimals = 0;
};

struct RawLayout {
  std::vector<RawField> fields;
  uint8_t version = 0x03;
  int32_t count = -1;     // -1: the number of records given
  int recordLength = -1;  // -1: 1 + the sum of the widths
  int headerLength = -1;  // -1: 32 * (fields + 1) + 1
  bool endOfFile = true;  // 0x1A after the last record
};

// The header, descriptors, 0x0D, the records (each the deletion flag and
// the field values padded with blanks to their widths; a value that begins
// with "*" as flag marks a deleted record when given as first value "*").
inline std::string RawTable(const RawLayout& layout,
                            const std::vector<std::vector<std::string>>& records) {
  int recordLength = 1;
  for (const RawField& f : layout.fields) recordLength += f.width;
  if (layout.recordLength >= 0) recordLength = layout.recordLength;
  int headerLength =
      layout.headerLength >= 0 ? layout.headerLength : 32 * int(layout.fields.size() + 1) + 1;
  int32_t count = layout.count >= 0 ? layout.count : int32_t(records.size());
  std::string bytes(32, '\0');
  bytes[0] = char(layout.version);
  for (int i = 0; i < 4; ++i) bytes[4 + i] = char(uint8_t(uint32_t(count) >> (8 * i)));
  bytes[8] = char(headerLength & 0xFF);
  bytes[9] = char(headerLength >> 8);
  bytes[10] = char(recordLength & 0xFF);
  bytes[11] = char(recordLength >> 8);
  for (const RawField& f : layout.fields) {
    std::string d(32, '\0');
    d.replace(0, std::min<size_t>(f.name.size(), 10), f.name.substr(0, 10));
    d[11] = f.type;
    d[16] = char(f.width);
    d[17] = char(f.decimals);
    bytes += d;
  }
  bytes += '\x0D';
  bytes.resize(size_t(headerLength), '\0');
  for (const std::vector<std::string>& values : records) {
    std::string record;
    size_t v = 0;
    if (!values.empty() && values[0] == "*") {
      record = "*";
      v = 1;
    } else {
      record = " ";
    }
    for (const RawField& f : layout.fields) {
      std::string value = v < values.size() ? values[v++] : std::string();
      value.resize(size_t(f.width), ' ');
      record += value;
    }
    record.resize(size_t(recordLength), ' ');
    bytes += record;
  }
  if (layout.endOfFile) bytes += '\x1A';
  return bytes;
}
