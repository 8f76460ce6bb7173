// libFuzzer target over the structure reader of every kind of table: the
// input is a table whose version byte is replaced by one of the kinds the
// program reads (chosen by the input's first byte), so that every input
// exercises a header and descriptor layout, the field types not stored as
// text, the null flags and long C fields. Every record is loaded and every
// field read; a field of a loaded record must read as exactly its width, and
// no field may lie outside the record buffer's texts.
//
// Input layout: byte 0 picks the version; the rest is the .DBF from byte 1
// on (its own byte 0 is replaced).

#include <cstdint>
#include <cstdlib>
#include <string>

#include "dos/io_result.h"
#include "fuzz_drive.h"
#include "table/table.h"

namespace {

constexpr uint8_t kVersions[] = {0x03, 0x83, 0x05, 0x43, 0x63, 0x7B, 0x8B, 0x8E, 0xCB,
                                 0x02, 0xFB, 0xF5, 0x30, 0x31, 0x32, 0x04, 0x8C};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  FuzzDrive& drive = TheFuzzDrive("fuzz_table_header");
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  bytes[0] = char(kVersions[data[0] % sizeof kVersions]);
  drive.Clean();
  drive.Write("T.DBF", bytes);

  ResetIoResult();
  InitTables();
  Table table;
  if (OpenTable(table, "C:\\T.DBF")) {
    const size_t length = size_t(RecordBufferLength(table));
    for (int f = 1; f <= table.fieldCount; ++f) {
      const FieldDef& def = table.fields[size_t(f)];
      if (size_t(def.offset) + def.width > length && !table.stored.empty()) std::abort();
    }
    int32_t last = std::min<int32_t>(table.recordCount, 1024);
    for (int32_t k = 0; k <= last + 1; ++k) {
      currentRecord = k;
      bool loaded = LoadCurrentRecord(table);
      if (loaded && k > 0 && table.recordBuffer.size() != length) std::abort();
      for (int f = 0; f <= table.fieldCount; ++f) {
        std::string text = ReadField(table, f);
        if (loaded && f > 0) {
          const FieldDef& def = table.fields[size_t(f)];
          if (text.size() != size_t(def.type == 'L' ? 3 : def.width)) std::abort();
        }
      }
    }
  }
  CloseTable(table);
  return 0;
}
