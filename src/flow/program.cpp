#include "flow/program.h"

#include "cards/formula_fields.h"
#include "config/settings.h"
#include "dos/file_ops.h"
#include "dos/paths.h"
#include "flow/current_card.h"
#include "flow/main_menu.h"
#include "flow/session.h"
#include "host/environment.h"
#include "index/index_file.h"
#include "output/wpshell_link.h"
#include "screen/beep.h"
#include "screen/cursor.h"
#include "screen/menu_bar.h"
#include "screen/message_box.h"
#include "screen/text_output.h"
#include "screen/text_utils.h"

bool endRequested = false;
std::string configDirectory;
std::vector<std::string> programParameters;

namespace {

constexpr size_t kMaxName = 80;
constexpr size_t kMaxConfigDirectory = 67;

bool IsMainName(const std::string& name) { return name.find(".DEF") != std::string::npos; }

// The standard file search: the name as given (the current directory), then
// each directory of the search list in turn. Result: the name found, or empty.
std::string SearchFile(const std::string& name, const std::string& searchList) {
  if (FileExists(name)) return name;
  size_t start = 0;
  while (start <= searchList.size()) {
    size_t end = searchList.find(';', start);
    if (end == std::string::npos) end = searchList.size();
    std::string directory = Trim(searchList.substr(start, end - start));
    if (!directory.empty()) {
      char last = directory.back();
      if (last != '\\' && last != ':') directory += '\\';
      if (FileExists(directory + name)) return directory + name;
    }
    start = end + 1;
  }
  return std::string();
}

}  // namespace

bool FindConfigurationFromCommandLine() {
  if (programParameters.empty()) return false;
  std::string name = programParameters[0].substr(0, kMaxName);
  UpperCase(name);
  if (name.empty() || name[0] == '-' || name[0] == '/') return false;
  std::string searchList = host::GetEnv("ZR") + ";" + host::GetEnv("PATH");
  UpperCase(searchList);
  configDirectory = searchList.substr(0, kMaxConfigDirectory);
  name = ForceExtension(name, "CFG");
  UpperCase(name);
  std::string found = SearchFile(name, searchList);
  if (found.empty()) {
    name = ForceExtension(name, ".DEF");
    found = SearchFile(name, searchList);
  }
  if (found.empty()) {
    Beep(100, 100);
    ShowMessageWait("Het configuratiebestand " + name + " kan niet gevonden worden.");
    return false;
  }
  std::string path = ExpandPath(found);
  ShowAboutScreen();
  return ReadSessionConfiguration(path, IsMainName(name));
}

void RunProgram() {
  InitMenuBar();
  inMainMenu = false;
  configDirectory.clear();
  mainCursor.Remember("");
  bool loaded = !programParameters.empty() && FindConfigurationFromCommandLine();
  LinkToShell();
  endRequested = false;
  std::string name;
  do {
    bool showWelcome = true;
    do {
      if (!loaded) {
        if (showWelcome) ShowWelcomeScreen(name);
        showWelcome = true;
        if (!endRequested) {
          name = Trim(name);
          if (!name.empty()) loaded = ReadSessionConfiguration(name, IsMainName(name));
        }
      }
      if (loaded && !endRequested) RunMainMenu(name, showWelcome);
      loaded = false;
    } while (!endRequested);
    mainCursor.Remember("");
  } while (!ShellAllowsEnd());
  ShellTerminate();
  DisposeFormulaTable();
  RestoreStartupState();
  ClearScreen();
}
