// libFuzzer target over the table and memo readers: the input becomes a
// .DBF and (optionally) a .DBT in a temporary drive C:; the table is opened,
// every field of every record read, every memo field read into a buffer of a
// size the input chooses, and the table closed again.
//
// Input layout: byte 0 selects the memo file (bit 0: present) and the memo
// buffer size (bits 1-7, times 64 bytes; 0 means 1 byte); bytes 1-2 are the
// length of the table part (little-endian); then the table bytes; the rest
// is the memo file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dos/io_result.h"
#include "fuzz_drive.h"
#include "table/memo.h"
#include "table/table.h"

namespace {

void WriteHostFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  FuzzDrive& drive = TheFuzzDrive("fuzz_table");
  bool withMemo = data[0] & 1;
  size_t memoBufferSize = (data[0] >> 1) * 64;
  if (memoBufferSize == 0) memoBufferSize = 1;
  size_t tableSize = std::min<size_t>(data[1] | (data[2] << 8), size - 3);
  WriteHostFile(drive.root + "/T.DBF", data + 3, tableSize);
  std::string memoPath = drive.root + "/T.DBT";
  if (withMemo) {
    WriteHostFile(memoPath, data + 3 + tableSize, size - 3 - tableSize);
  } else {
    std::remove(memoPath.c_str());
  }

  ResetIoResult();
  InitTables();
  Table table;
  if (OpenTable(table, "C:\\T.DBF")) {
    std::vector<char> memo(memoBufferSize);
    // The records, one beyond the last, and the blank new record.
    int32_t last = std::min<int32_t>(table.recordCount, 4096);
    for (int32_t k = -1; k <= last + 1; ++k) {
      currentRecord = k;
      bool loaded = LoadCurrentRecord(table);
      for (int f = 0; f <= table.fieldCount + 1; ++f) {
        std::string text = ReadField(table, f);
        // A field of a record that is there reads as exactly its width.
        if (loaded && f > 0 && f <= table.fieldCount) {
          const FieldDef& def = table.fields[f];
          if (text.size() != size_t(def.type == 'L' ? 3 : def.width)) std::abort();
        }
        uint16_t length = ReadMemo(table, f, uint16_t(memo.size()), memo.data());
        if (length > memo.size()) std::abort();
      }
      if (k % 7 == 0) ForgetRecord(table);
    }
  }
  CloseTable(table);
  return 0;
}
