// libFuzzer target over the configuration reader: the input becomes a
// configuration file in a temporary drive C: beside a small fixed table and
// is read with its indexes opened (built on the fixed table); then the
// configuration is given up again and every file it made is removed.
//
// Input layout: byte 0 bit 0 set: the rest is a user configuration K.CFG (its
// section 2 may name the fixed main configuration M.DEF); clear: the rest is
// the main configuration K.DEF beside K.DBF.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "cards/cards_module.h"
#include "config/config_reader.h"
#include "dos/io_result.h"
#include "enter_console.h"
#include "flow/session.h"
#include "host/console.h"
#include "host/dos_fs.h"
#include "index/index_file.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "table/table.h"

namespace {

// NAAM C(20), PLAATS C(15), BEDRAG N(8,2), NOTITIE M; three records.
std::string TableBytes() {
  struct F {
    const char* name;
    char type;
    int width, decimals;
  } fields[] = {{"NAAM", 'C', 20, 0}, {"PLAATS", 'C', 15, 0}, {"BEDRAG", 'N', 8, 2}, {"NOTITIE", 'M', 10, 0}};
  const char* records[] = {" Jansen              Utrecht           12.50          ",
                           " de Vries            Amsterdam        100.00         1",
                           "*Bakker              Zwolle             7.00          "};
  std::string bytes(32, '\0');
  bytes[0] = static_cast<char>(0x83);
  bytes[4] = 3;
  bytes[8] = static_cast<char>(32 * 5 + 1);
  bytes[10] = 1 + 20 + 15 + 8 + 10;
  for (const F& f : fields) {
    std::string d(32, '\0');
    std::string name = f.name;
    d.replace(0, name.size(), name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.width);
    d[17] = static_cast<char>(f.decimals);
    bytes += d;
  }
  bytes += '\x0D';
  for (const char* r : records) bytes += r;
  return bytes + '\x1A';
}

struct Drive {
  std::string root;
  std::unique_ptr<host::DosFileSystem> fs;
};

void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

Drive& TheDrive() {
  static Drive* drive = [] {
    auto* d = new Drive;
    char pattern[] = "/tmp/fuzz_config.XXXXXX";
    d->root = mkdtemp(pattern);
    d->fs = std::make_unique<host::DosFileSystem>("C=" + d->root, d->root);
    host::InstallFileSystem(d->fs.get());
    host::InstallConsole(std::make_unique<EnterConsole>());
    ResetScreen();
    InitKeyboard();
    InitIndexCache();
    InitCards();
    std::atexit([] { std::filesystem::remove_all(TheDrive().root); });
    return d;
  }();
  return *drive;
}

// Leaves only what the next run starts from.
void Clean(const Drive& drive) {
  for (const auto& entry : std::filesystem::directory_iterator(drive.root)) std::filesystem::remove_all(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Drive& drive = TheDrive();
  Clean(drive);
  std::string table = TableBytes();
  WriteHostFile(drive.root + "/K.DBF", table);
  WriteHostFile(drive.root + "/M.DBF", table);
  WriteHostFile(drive.root + "/M.DEF", "@1\r\n2.10\r\n@11\r\n1,J,N\r\n");
  bool user = data[0] & 1;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  WriteHostFile(drive.root + (user ? "/K.CFG" : "/K.DEF"), text);

  ResetIoResult();
  InitTables();
  ResetConfiguration();
  std::string name = user ? "C:\\K.CFG" : "C:\\K.DEF";
  ReadConfiguration(name, !user, true);
  AbandonConfiguration();
  return 0;
}
