// Entry point: the host options, then every module's initialisation in the
// fixed order, then the program.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cards/calendar.h"
#include "cards/cards_module.h"
#include "config/config_reader.h"
#include "dos/dos_layer.h"
#include "flow/break_guard.h"
#include "flow/program.h"
#include "host/exit.h"
#include "host/run_options.h"
#include "index/directory_reader.h"
#include "index/index_file.h"
#include "index/pick_list.h"
#include "output/wpshell_link.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/menu_bar.h"
#include "screen/screen.h"
#include "table/table.h"

namespace {

// The host options: --help and --version answer at once; a faulty option
// ends with status 2.
host::RunOptions StartHost(int argc, char** argv) {
  host::RunOptions options;
  std::string error;
  if (!host::ParseRunOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "nolk: %s\n%s", error.c_str(), host::UsageText().c_str());
    std::exit(2);
  }
  if (options.help || options.version) {
    std::fputs(options.help ? host::UsageText().c_str() : host::VersionText().c_str(), stdout);
    std::exit(0);
  }
  if (!host::StartConsole(options, error)) {
    std::fprintf(stderr, "nolk: %s\n", error.c_str());
    std::exit(2);
  }
  return options;
}

void InitModules() {
  InitTimeTexts();
  InitScreen();
  InitDosLayer();
  InitKeyboard();
  InitLineEditor();
  InitShellLink();
  InitMenuBar();
  InitIndexCache();
  InitTables();
  InitPickList();
  InitDirectoryReader();
  InitCards();
  InitBreakGuard();
  ResetConfiguration();
}

}  // namespace

int main(int argc, char** argv) {
  host::RunOptions options = StartHost(argc, argv);
  programParameters = options.arguments;
  InitModules();
  RunProgram();
  host::ExitProgram(0);
}
