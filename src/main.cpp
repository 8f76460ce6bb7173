// Entry point: the host options, the first parameter as a host path, then
// every module's initialisation in the fixed order, then the program (or,
// for a table named directly, its made configuration first).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cards/calendar.h"
#include "cards/cards_module.h"
#include "config/config_reader.h"
#include "dos/dos_layer.h"
#include "flow/break_guard.h"
#include "flow/program.h"
#include "flow/table_start.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/exit.h"
#include "host/run_options.h"
#include "host/table_code_page.h"
#include "host/start_path.h"
#include "widgets/directory_reader.h"
#include "index/index_file.h"
#include "screen/pick_list.h"
#include "output/wpshell_link.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/menu_bar.h"
#include "screen/screen.h"
#include "table/table.h"

namespace {

// The console, if one was started, is handed back first.
[[noreturn]] void Fail(const std::string& message) {
  host::TheConsole().Shutdown();
  std::fprintf(stderr, "nolk: %s\n", message.c_str());
  std::exit(2);
}

// The host options: --help and --version answer at once; a faulty option
// ends with status 2.
host::RunOptions ParseHost(int argc, char** argv) {
  host::RunOptions options;
  std::string error;
  if (!host::ParseRunOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "nolk: %s\n%s", error.c_str(), host::UsageHint().c_str());
    std::exit(2);
  }
  if (options.help || options.version) {
    std::fputs(options.help ? host::UsageText().c_str() : host::VersionText().c_str(), stdout);
    std::exit(0);
  }
  if (!options.codePage.empty()) {
    host::CodePage page = host::kCp437;
    if (!host::ParseCodePageName(options.codePage, page)) {
      std::fprintf(stderr, "nolk: Onbekende codetabel %s (bijvoorbeeld UTF-8, 1252, 850).\n%s",
                   options.codePage.c_str(), host::UsageHint().c_str());
      std::exit(2);
    }
    host::SetCodePageOverride(page);
  }
  return options;
}

// The first parameter as a host path (a table's path is kept for its made
// configuration), then the console: the terminal or the headless one, and
// none for --new-config. A configuration elsewhere is read from its own
// directory, entered once the files of the host options are open.
host::StartPath StartHost(const host::RunOptions& options) {
  host::StartPath start;
  if (!options.arguments.empty()) start = host::ResolveStartPath(options.arguments[0]);
  std::string error;
  if (options.newConfig && start.kind != host::StartPath::Kind::kTable)
    Fail(options.arguments[0] + " is geen bestaand dBASE bestand (.DBF).");
  if (!start.refusal.empty()) Fail(start.refusal);
  if (options.newConfig)
    StartErrandConsole();
  else if (!host::StartConsole(options, error))
    Fail(error);
  if (start.kind == host::StartPath::Kind::kConfiguration && !host::EnterDirectory(start.directory))
    Fail("Kan niet naar de map " + start.directory + ".");
  return start;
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
  host::InstallEnvironmentClock();
  host::RunOptions options = ParseHost(argc, argv);
  host::StartPath start = StartHost(options);
  programParameters = options.arguments;
  if (!programParameters.empty()) programParameters[0] = start.name;
  InitModules();
  if (options.newConfig) host::ExitProgram(WriteNewConfiguration(start.hostPath, options.cp437));
  if (start.kind == host::StartPath::Kind::kTable &&
      !StartOnTable(start.hostPath, programParameters[0]))
    host::ExitProgram(2);
  RunProgram();
  host::ExitProgram(0);
}
