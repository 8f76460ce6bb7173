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
#include "host/exit.h"
#include "host/run_options.h"
#include "host/start_path.h"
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

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "nolk: %s\n", message.c_str());
  std::exit(2);
}

// The host options: --help and --version answer at once; a faulty option
// ends with status 2. --new-config starts no terminal.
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
  if (options.newConfig) {
    StartErrandConsole();
  } else if (!host::StartConsole(options, error)) {
    Fail(error);
  }
  return options;
}

// The first parameter as a host path: a configuration elsewhere is read
// from its own directory; a table's path is kept for its made configuration.
host::StartPath FindStartPath(const host::RunOptions& options) {
  if (options.arguments.empty()) return host::StartPath{};
  host::StartPath start = host::ResolveStartPath(options.arguments[0]);
  if (options.newConfig && start.kind != host::StartPath::Kind::kTable)
    Fail(options.arguments[0] + " is geen bestaand dBASE bestand (.DBF).");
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
  host::RunOptions options = StartHost(argc, argv);
  host::StartPath start = FindStartPath(options);
  programParameters = options.arguments;
  if (!programParameters.empty()) programParameters[0] = start.name;
  InitModules();
  if (options.newConfig) host::ExitProgram(WriteNewConfiguration(start.hostPath));
  if (start.kind == host::StartPath::Kind::kTable &&
      !StartOnTable(start.hostPath, programParameters[0]))
    host::ExitProgram(2);
  RunProgram();
  host::ExitProgram(0);
}
