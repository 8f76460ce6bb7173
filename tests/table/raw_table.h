#pragma once
// Tables for tests that need files python3-dbf will not write: damaged
// headers, lower-case names, odd widths. Written by the project's one table
// writer (tools/dbf_writer.h).

#include <cstdint>
#include <string>
#include <vector>

#include "../../tools/dbf_writer.h"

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
// the field values padded with blanks to their widths, then cut or padded
// to the record length; a first value "*" marks a deleted record).
inline std::string RawTable(const RawLayout& layout,
                            const std::vector<std::vector<std::string>>& records) {
  std::vector<dbf_writer::Field> fields;
  for (const RawField& f : layout.fields) fields.push_back({f.name, f.type, f.width, f.decimals});
  dbf_writer::Header header;
  header.version = layout.version;
  header.count = layout.count;
  header.recordLength = layout.recordLength;
  header.headerLength = layout.headerLength;
  header.endOfFile = layout.endOfFile;
  const int recordLength =
      layout.recordLength >= 0 ? layout.recordLength : dbf_writer::RecordLengthOf(fields);
  std::vector<std::string> rows;
  for (const std::vector<std::string>& values : records) {
    const bool deleted = !values.empty() && values[0] == "*";
    std::string record = dbf_writer::Record(
        fields, std::vector<std::string>(values.begin() + (deleted ? 1 : 0), values.end()),
        deleted);
    record.resize(size_t(recordLength), ' ');
    rows.push_back(record);
  }
  return dbf_writer::Table(header, fields, rows);
}
