// libFuzzer target over the output layouts and the card text: the input is
// the rest of a main configuration after its version and index lines (the
// clipboard and printer sections, with any sub-numbers, widths, decimals,
// texts and control-D codes), read beside a small fixed table with a memo
// file; when it can be used, its first card is rendered through every
// output layout: the clipboard layouts onto the WP-Shell clipboard (a file
// of the temporary drive's host directory), the printer layouts into a
// file, the footers with running totals after two cards were added.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "cards/card_text.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/output_layout.h"
#include "config/printer_defs.h"
#include "dos/io_result.h"
#include "dos/text_file.h"
#include "flow/current_card.h"
#include "flow/session.h"
#include "fuzz_card_file.h"
#include "host/clock.h"
#include "host/wpshell.h"
#include "output/wpshell_link.h"
#include "table/table.h"

namespace {

// NAAM C(20), BEDRAG N(8,2), GEBDAT D, NOTITIE M; two records, the first
// with a memo of three lines.
std::string TableBytes() {
  return FuzzTableBytes(
      {{"NAAM", 'C', 20, 0}, {"BEDRAG", 'N', 8, 2}, {"GEBDAT", 'D', 8, 0}, {"NOTITIE", 'M', 10, 0}},
      {" Jansen                 12.5019700101         1",
       " de Vries             1,5   19901024          "});
}

std::string MemoBytes() {
  std::string bytes(512, '\0');
  bytes[0] = 2;
  std::string memo =
      "Eerste regel van de notitie\r\ntweede\r\nen een derde regel die lang genoeg is\x1A";
  memo.resize(512, '\0');
  return bytes + memo;
}

// The card file's drive with a fixed clock and WP-Shell present, its
// clipboard in the directory shell/ of the drive's host directory.
const FuzzDrive& TheDrive() {
  static const FuzzDrive* drive = [] {
    const FuzzDrive* d = &TheCardFileDrive("fuzz_card_text");
    host::Install(std::make_unique<host::FixedClock>(host::DateTime{.year = 1990,
                                                                    .month = 10,
                                                                    .day = 24,
                                                                    .dayOfWeek = 3,
                                                                    .hour = 9,
                                                                    .minute = 5,
                                                                    .second = 3}));
    ::setenv("NOLK_WPSHELL", (d->root + "/shell").c_str(), 1);
    std::filesystem::create_directories(d->root + "/shell");
    host::Install(host::MakeEnvironmentWpShell());
    InitShellLink();
    LinkToShell();
    return d;
  }();
  return *drive;
}

void RenderAll() {
  ColumnTotals none;
  CopyCardToClipboard(cardClipboardLayout);
  CopyCardToClipboard(listClipboardLayout);
  TextFile file;
  if (!CreateTextFile(file, "C:\\UIT.TXT")) return;
  for (int p = 1; p <= kPrinterCount; ++p) {
    PrinterDef& printer = printerDefs[p];
    PrintCardText(printer.cardLayout, none, file, false);
    PrintCardText(printer.headerLayout, none, file, true);
    PrintCardText(printer.lineLayout, none, file, false);
    ColumnTotals totals;
    StartTotals(totals, printer.footerLayout);
    AddCardToTotals(totals);
    AddCardToTotals(totals);
    PrintCardText(printer.footerLayout, totals, file, true);
    FreeTotals(totals);
  }
  CloseTextFile(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FuzzDrive& drive = TheDrive();
  drive.Clean("shell");
  drive.Write("K.DBF", TableBytes());
  drive.Write("K.DBT", MemoBytes());
  std::string text = "@1\r\n2.10\r\n@11\r\n1,J,N\r\n";
  text.append(reinterpret_cast<const char*>(data), size);
  drive.Write("K.DEF", text);

  ResetIoResult();
  InitTables();
  ResetConfiguration();
  std::string name = "C:\\K.DEF";
  if (ReadConfiguration(name, true, true)) {
    mainCursor.SeekToFirst();
    RenderAll();
  }
  AbandonConfiguration();
  ClipboardReplace(std::string());
  return 0;
}
