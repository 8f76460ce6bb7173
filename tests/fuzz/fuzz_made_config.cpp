// libFuzzer target over the configuration maker: a table is built from the
// input's field descriptors in a temporary drive C:, the configuration made
// for it (with its further cards) is written there and read back, main
// configuration and every card, with the indexes built. A made
// configuration must read without a message: any wait for a key while it
// is read aborts. A table refused by the maker gives its reason and no file.
//
// Input layout: byte 0 is the field count (taken modulo 76); byte 1 holds
// flags: bit 0 the memo bit of the version byte, bit 1 a record length
// taken from bytes 2-3 (little-endian) instead of the sum of the widths,
// bits 2-4 the table's kind (dBASE III, Visual FoxPro, FoxPro, dBASE IV,
// FoxBASE: those whose descriptors lie as dBASE III's);
// then 13 bytes a field: its name (10 bytes, as stored), its type, its
// width and its decimals. The rest is the records' bytes: the whole records
// it holds, at most 4, their memo fields blank.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "config/config_maker.h"
#include "config/config_reader.h"
#include "dos/io_result.h"
#include "flow/session.h"
#include "fuzz_card_file.h"
#include "host/console.h"
#include "screen/message_box.h"
#include "table/table.h"

extern "C" void __sanitizer_print_stack_trace();

namespace {

constexpr size_t kFieldBytes = 13;

// Answers every wait for a key with Enter, and counts the waits while
// counting is on.
class CountingConsole : public host::Console {
 public:
  bool KeyWaiting() override { return false; }
  host::KeyPress ReadKey() override {
    if (counting) ++waits;
    if (counting && std::getenv("FUZZ_STACK")) __sanitizer_print_stack_trace();
    return {13, 0, 28};
  }
  void Bell() override {}
  void Tone(int, int) override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown() override {}

  bool counting = false;
  int waits = 0;
};

CountingConsole& TheConsole() {
  static CountingConsole* console = [] {
    TheCardFileDrive("fuzz_made_config");
    auto owned = std::make_unique<CountingConsole>();
    CountingConsole* made = owned.get();
    host::Install(std::move(owned));
    return made;
  }();
  return *console;
}

void Put(std::string& bytes, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The table of the input (see the top of this file).
std::string TableOf(const uint8_t* data, size_t size) {
  size_t fields = std::min<size_t>(data[0] % 76, (size - 4) / kFieldBytes);
  const uint8_t* descriptors = data + 4;
  uint32_t recordLength = 1;
  for (size_t f = 0; f < fields; ++f) recordLength += descriptors[f * kFieldBytes + 11];
  if (data[1] & 2) recordLength = data[2] | (data[3] << 8);
  std::string bytes(32, '\0');
  // The kinds whose header and descriptors are laid out as dBASE III's.
  static const uint8_t kVersions[8] = {0x03, 0x30, 0x31, 0x32, 0xF5, 0x05, 0x02, 0xFB};
  bytes[0] = static_cast<char>(kVersions[(data[1] >> 2) & 7] | (data[1] & 1 ? 0x80 : 0));
  Put(bytes, 8, static_cast<uint32_t>(32 * (fields + 1) + 1), 2);
  Put(bytes, 10, recordLength, 2);
  for (size_t f = 0; f < fields; ++f) {
    const uint8_t* d = descriptors + f * kFieldBytes;
    std::string descriptor(32, '\0');
    descriptor.replace(0, 10, reinterpret_cast<const char*>(d), 10);
    descriptor[11] = static_cast<char>(d[10]);
    descriptor[16] = static_cast<char>(d[11]);
    descriptor[17] = static_cast<char>(d[12]);
    bytes += descriptor;
  }
  bytes += '\x0D';
  const uint8_t* records = descriptors + fields * kFieldBytes;
  size_t recordBytes = size - static_cast<size_t>(records - data);
  // Whole records only: a size that disagrees with the count is the
  // table's own message, at every open.
  uint32_t count =
      recordLength > 0 ? static_cast<uint32_t>(std::min<size_t>(recordBytes / recordLength, 4)) : 0;
  size_t first = bytes.size();
  bytes.append(reinterpret_cast<const char*>(records), count * recordLength);
  // Memo fields are left blank: the block numbers a memo file holds are
  // the table's own faults (fuzz_table), shown whenever a memo is read.
  for (uint32_t r = 0; r < count; ++r) {
    size_t offset = 1;
    for (size_t f = 0; f < fields; ++f) {
      const uint8_t* d = descriptors + f * kFieldBytes;
      for (size_t b = offset; d[10] == 'M' && b < offset + d[11] && b < recordLength; ++b)
        bytes[first + r * recordLength + b] = ' ';
      offset += d[11];
    }
  }
  Put(bytes, 4, count, 4);
  return bytes + '\x1A';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  CountingConsole& console = TheConsole();
  const FuzzDrive& drive = TheCardFileDrive("fuzz_made_config");
  drive.Clean();
  drive.Write("T.DBF", TableOf(data, size));

  ResetIoResult();
  InitTables();
  ResetConfiguration();
  Table table;
  // Opening may repair the count or say the table is unusable: messages of
  // the table, not of its configuration.
  if (!OpenTable(table, "C:\\T.DBF")) return 0;
  MadeNames names;
  names.title = "T";
  names.shown = "C:\\T.DBF";
  names.printFile = "T.PRN";
  names.mainFile = "T.DEF";
  names.mainName = "T.DEF";
  names.cardStem = "T";
  MadeConfiguration made = MakeConfiguration(table, names);
  CloseTable(table);
  if (made.refusal.empty() == made.files.empty()) std::abort();
  for (const MadeFile& file : made.files)
    drive.Write(file.name.empty() ? "T.DEF" : file.name, ConfigurationBytes(file.lines));

  for (const MadeFile& file : made.files) {
    console.waits = 0;
    console.counting = true;
    std::string name = "C:\\" + (file.name.empty() ? std::string("T.DEF") : file.name);
    bool read = ReadConfiguration(name, file.name.empty(), true);
    console.counting = false;
    AbandonConfiguration();
    if (!read || console.waits != 0) {
      std::fprintf(stderr, "%s read %s, %d waits; last message: %s\n", name.c_str(),
                   read ? "true" : "false", console.waits, messageText.c_str());
      std::abort();
    }
  }
  return 0;
}
