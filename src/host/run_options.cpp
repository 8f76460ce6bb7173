#include "host/run_options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/console.h"
#include "host/headless_console.h"
#include "host/key_script.h"
#include "host/terminal_console.h"
#include "host/trace.h"

namespace host {
namespace {

// Options that take a value, and where it goes.
struct ValueOption {
  const char* name;
  std::string RunOptions::*field;
};
constexpr ValueOption kValueOptions[] = {
    {"--keys", &RunOptions::keys},         {"--keys-file", &RunOptions::keysFile},
    {"--screen", &RunOptions::screenFile}, {"--trace", &RunOptions::traceFile},
    {"--codepage", &RunOptions::codePage},
};

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

void ShutDownConsoleAtExit() { TheConsole().Shutdown(); }

}  // namespace

bool ParseRunOptions(int argc, const char* const* argv, RunOptions& options, std::string& error) {
  options = RunOptions{};
  error.clear();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help") {
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    if (arg == "--new-config") {
      options.newConfig = true;
      continue;
    }
    if (arg == "--cp437") {
      options.cp437 = true;
      continue;
    }
    const ValueOption* matched = nullptr;
    std::string value;
    for (const ValueOption& option : kValueOptions) {
      std::string_view name = option.name;
      if (arg == name) {
        if (i + 1 >= argc) {
          error = "Bij " + std::string(name) + " hoort een waarde.";
          return false;
        }
        value = argv[++i];
        matched = &option;
      } else if (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                 arg[name.size()] == '=') {
        value = std::string(arg.substr(name.size() + 1));
        matched = &option;
      }
      if (matched != nullptr) break;
    }
    if (matched != nullptr) {
      options.*(matched->field) = value;
      if (matched->field == &RunOptions::keys) options.keysGiven = true;
      continue;
    }
    if (arg.substr(0, 2) == "--") {
      error = "Onbekende optie " + std::string(arg) + ".";
      return false;
    }
    options.arguments.emplace_back(arg);
    if (options.config.empty() && !arg.empty() && arg[0] != '-' && arg[0] != '/')
      options.config = std::string(arg);
  }
  if (options.keysGiven && !options.keysFile.empty()) {
    error = "Geef --keys of --keys-file, niet allebei.";
    return false;
  }
  if (options.newConfig && options.arguments.empty()) {
    error = "Bij --new-config hoort de naam van een dBASE bestand.";
    return false;
  }
  if (options.cp437 && !options.newConfig) {
    error = "--cp437 hoort bij --new-config.";
    return false;
  }
  options.headless = options.keysGiven || !options.keysFile.empty() || !options.screenFile.empty();
  return true;
}

std::string UsageText() {
  return "Gebruik: nolk [--keys \"T1 T2 ...\" | --keys-file BESTAND] [--screen BESTAND]\n"
         "            [--trace BESTAND] [--codepage NAAM] [CONFIGURATIE]\n"
         "        nolk --new-config [--cp437] TABEL.DBF\n"
         "        nolk --help | --version\n"
         "\n"
         "  CONFIGURATIE         een configuratiebestand (.CFG of .DEF), ook met een pad;\n"
         "                       Nolk begint in de map van het bestand. Een dBASE bestand\n"
         "                       (.DBF) krijgt een gemaakte configuratie, die met de\n"
         "                       indexen in ~/.cache/nolk/ staat ($XDG_CACHE_HOME)\n"
         "  --new-config TABEL   schrijf die configuratie naast de tabel als TABEL.DEF\n"
         "  --cp437              schrijf haar in CP437 met CR LF, zoals oude stations\n"
         "                       lezen (anders UTF-8 met LF onder een UTF-8 locale)\n"
         "  --codepage NAAM      de codetabel van de tabellen (UTF-8, 1252, 850, ...),\n"
         "                       in plaats van een .CPG bestand of de tabelkop\n"
         "  --keys LIJST         zonder terminal: de toetsen komen uit de lijst\n"
         "  --keys-file BESTAND  idem uit een bestand (# begint commentaar)\n"
         "  --screen BESTAND     schermafdrukken (Snap, en aan het eind)\n"
         "  --trace BESTAND      gebeurtenissen zoals \"beep 100 100\" en \"bell\"\n"
         "\n"
         "Toetsnamen: Enter Esc Tab S-Tab BS C-BS C-Enter Space Up Down Left Right\n"
         "Home End PgUp PgDn Ins Del C-Left C-Right C-End F1..F10 S-F1.. C-F1.. A-F1..\n"
         "A-1..A-0 KP0..KP9; Snap maakt een schermafdruk, \"tekst\" wordt getypt,\n"
         "+Toets staat alvast in de toetsenbuffer. Zijn de toetsen op, dan stopt\n"
         "Nolk met afsluitcode 3.\n"
         "\n"
         "Meer in de handleiding: man nolk\n";
}

std::string UsageHint() { return "Zie nolk --help voor de opties.\n"; }

std::string VersionText() { return std::string("nolk ") + NOLK_VERSION + "\n"; }

bool StartConsole(const RunOptions& options, std::string& error) {
  error.clear();
  if (!OpenTrace(options.traceFile)) {
    error = "Kan het spoorbestand " + options.traceFile + " niet aanmaken.";
    return false;
  }
  if (options.headless) {
    std::string script = options.keys;
    bool fromFile = !options.keysFile.empty();
    if (fromFile && !ReadWholeFile(options.keysFile, script)) {
      error = "Kan het toetsenbestand " + options.keysFile + " niet lezen.";
      return false;
    }
    std::vector<ScriptItem> items;
    if (!ParseKeyScript(script, fromFile, items, error)) return false;
    auto console = std::make_unique<HeadlessConsole>(std::move(items));
    if (!options.screenFile.empty() && !console->OpenScreenFile(options.screenFile)) {
      error = "Kan het schermbestand " + options.screenFile + " niet aanmaken.";
      return false;
    }
    Install(std::move(console));
  } else {
    std::unique_ptr<TerminalConsole> console = TerminalConsole::Open(TerminalSetup{}, error);
    if (console == nullptr) return false;
    Install(std::move(console));
  }
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(ShutDownConsoleAtExit);
    atExitRegistered = true;
  }
  return true;
}

}  // namespace host
