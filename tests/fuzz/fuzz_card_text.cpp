// libFuzzer target over the output layouts and the card text: the input is
// the rest of a main configuration after its version and index lines (the
// clipboard and printer sections, with any sub-numbers, widths, decimals,
// texts and control-D codes), read beside a small fixed table with a memo
// file; when it can be used, its first card is rendered through every
// output layout: the clipboard layouts onto the WP-Shell clipboard (a file
// of the temporary drive's host directory), the printer layouts into a
// file, the footers with running totals after two cards were added.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "cards/card_text.h"
#include "cards/cards_module.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/output_layout.h"
#include "config/printer_defs.h"
#include "dos/io_result.h"
#include "dos/text_file.h"
#include "enter_console.h"
#include "flow/session.h"
#include "host/dos_fs.h"
#include "host/wpshell.h"
#include "index/index_file.h"
#include "output/wpshell_link.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "table/table.h"

namespace {

// NAAM C(20), BEDRAG N(8,2), GEBDAT D, NOTITIE M; two records, the first
// with a memo of three lines.
std::string TableBytes() {
  struct F {
    const char* name;
    char type;
    int width, decimals;
  } fields[] = {{"NAAM", 'C', 20, 0}, {"BEDRAG", 'N', 8, 2}, {"GEBDAT", 'D', 8, 0}, {"NOTITIE", 'M', 10, 0}};
  const char* records[] = {" Jansen                 12.5019700101         1",
                           " de Vries             1,5   19901024          "};
  std::string bytes(32, '\0');
  bytes[0] = static_cast<char>(0x83);
  bytes[4] = 2;
  bytes[8] = static_cast<char>(32 * 5 + 1);
  bytes[10] = 1 + 20 + 8 + 8 + 10;
  for (const F& f : fields) {
    std::string d(32, '\0');
    d.replace(0, std::string(f.name).size(), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.width);
    d[17] = static_cast<char>(f.decimals);
    bytes += d;
  }
  bytes += '\x0D';
  for (const char* r : records) bytes += r;
  return bytes + '\x1A';
}

std::string MemoBytes() {
  std::string bytes(512, '\0');
  bytes[0] = 2;
  std::string memo = "Eerste regel van de notitie\r\ntweede\r\nen een derde regel die lang genoeg is\x1A";
  memo.resize(512, '\0');
  return bytes + memo;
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
    char pattern[] = "/tmp/fuzz_card_text.XXXXXX";
    d->root = mkdtemp(pattern);
    d->fs = std::make_unique<host::DosFileSystem>("C=" + d->root, d->root);
    host::InstallFileSystem(d->fs.get());
    host::InstallConsole(std::make_unique<EnterConsole>());
    ::setenv("NOLK_CLOCK", "1990-10-24 09:05:03", 1);
    ::setenv("NOLK_WPSHELL", (d->root + "/shell").c_str(), 1);
    std::filesystem::create_directories(d->root + "/shell");
    host::InstallWpShell(host::MakeEnvironmentWpShell());
    ResetScreen();
    InitKeyboard();
    InitIndexCache();
    InitCards();
    InitShellLink();
    LinkToShell();
    std::atexit([] { std::filesystem::remove_all(TheDrive().root); });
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
  Drive& drive = TheDrive();
  for (const auto& entry : std::filesystem::directory_iterator(drive.root)) {
    if (entry.path().filename() != "shell") std::filesystem::remove_all(entry.path());
  }
  WriteHostFile(drive.root + "/K.DBF", TableBytes());
  WriteHostFile(drive.root + "/K.DBT", MemoBytes());
  std::string text = "@1\r\n2.10\r\n@11\r\n1,J,N\r\n";
  text.append(reinterpret_cast<const char*>(data), size);
  WriteHostFile(drive.root + "/K.DEF", text);

  ResetIoResult();
  InitTables();
  ResetConfiguration();
  std::string name = "C:\\K.DEF";
  if (ReadConfiguration(name, true, true)) {
    ClearKey(mainIndex);
    NextKey(mainIndex);
    RenderAll();
  }
  AbandonConfiguration();
  ClipboardReplace(std::string());
  return 0;
}
