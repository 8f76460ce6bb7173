// libFuzzer target over the dBASE IV and FoxPro memo readers: a small table
// of the kind the input's first byte chooses (dBASE IV, dBASE 7, FoxPro 2,
// or Visual FoxPro with binary block numbers), whose memo fields name the
// blocks the input gives, beside a memo file made of the rest of the input.
// Every memo is read into a buffer of a size the input chooses; its length
// must stay within the buffer and end with the end mark.
//
// Input layout: byte 0 the kind (bits 0-1) and the buffer size (bits 2-7,
// times 16 bytes, plus 1); bytes 1-8 four 16-bit block numbers; the rest is
// the memo file.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../tools/dbf_writer.h"
#include "dos/io_result.h"
#include "fuzz_drive.h"
#include "table/memo.h"
#include "table/table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  FuzzDrive& drive = TheFuzzDrive("fuzz_memo_kinds");
  const uint8_t versions[] = {0x8B, 0x8C, 0xF5, 0x30};
  const uint8_t version = versions[data[0] & 3];
  const bool binary = version == 0x30;
  const size_t bufferSize = size_t(data[0] >> 2) * 16 + 1;

  dbf_writer::Header header;
  header.version = version;
  const std::vector<dbf_writer::Field> fields = {{"NOTITIE", 'M', binary ? 4 : 10}};
  std::vector<std::string> records;
  for (int i = 0; i < 4; ++i) {
    const uint32_t block = uint32_t(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
    records.push_back(" " + (binary ? dbf_writer::Integer32(int32_t(block))
                                    : dbf_writer::Fit(std::to_string(block), 10, true)));
  }
  drive.Clean();
  drive.Write("T.DBF", dbf_writer::Table(header, fields, records));
  drive.Write(version == 0xF5 || binary ? "T.FPT" : "T.DBT",
              std::string(reinterpret_cast<const char*>(data) + 9, size - 9));

  ResetIoResult();
  InitTables();
  Table table;
  if (OpenTable(table, "C:\\T.DBF")) {
    std::vector<char> buffer(bufferSize);
    for (int32_t k = 1; k <= table.recordCount; ++k) {
      currentRecord = k;
      ForgetRecord(table);
      const uint16_t length = ReadMemo(table, 1, uint16_t(buffer.size()), buffer.data());
      if (length > buffer.size()) std::abort();
      if (length > 0 && buffer[length - 1] != kMemoEndMark) std::abort();
    }
  }
  CloseTable(table);
  return 0;
}
