// libFuzzer target over the configuration reader: the input becomes a
// configuration file in a temporary drive C: beside a small fixed table and
// is read with its indexes opened (built on the fixed table); then the
// configuration is given up again and every file it made is removed.
//
// Input layout: byte 0 bit 0 set: the rest is a user configuration K.CFG (its
// section 2 may name the fixed main configuration M.DEF); clear: the rest is
// the main configuration K.DEF beside K.DBF.

#include <cstdint>
#include <string>

#include "config/config_reader.h"
#include "dos/io_result.h"
#include "flow/session.h"
#include "fuzz_card_file.h"
#include "table/table.h"

namespace {

// NAAM C(20), PLAATS C(15), BEDRAG N(8,2), NOTITIE M; three records.
std::string TableBytes() {
  return FuzzTableBytes({{"NAAM", 'C', 20, 0},
                         {"PLAATS", 'C', 15, 0},
                         {"BEDRAG", 'N', 8, 2},
                         {"NOTITIE", 'M', 10, 0}},
                        {" Jansen              Utrecht           12.50          ",
                         " de Vries            Amsterdam        100.00         1",
                         "*Bakker              Zwolle             7.00          "});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const FuzzDrive& drive = TheCardFileDrive("fuzz_config");
  drive.Clean();
  std::string table = TableBytes();
  drive.Write("K.DBF", table);
  drive.Write("M.DBF", table);
  drive.Write("M.DEF", "@1\r\n2.10\r\n@11\r\n1,J,N\r\n");
  bool user = data[0] & 1;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  drive.Write(user ? "K.CFG" : "K.DEF", text);

  ResetIoResult();
  InitTables();
  ResetConfiguration();
  std::string name = user ? "C:\\K.CFG" : "C:\\K.DEF";
  ReadConfiguration(name, !user, true);
  AbandonConfiguration();
  return 0;
}
