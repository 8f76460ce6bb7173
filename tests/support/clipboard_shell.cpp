#include "support/clipboard_shell.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/wpshell_link.h"

ClipboardShell::ClipboardShell(const std::string& hostDirectory, const std::string& menuCommand)
    : clipboardPath_(hostDirectory + "/PRIKBORD.TXT") {
  std::filesystem::create_directories(hostDirectory);
  // The shell in use is made from the environment as it is before ours.
  host::TheWpShell();
  ::setenv("NOLK_WPSHELL", hostDirectory.c_str(), 1);
  if (menuCommand.empty())
    ::unsetenv("NOLK_WPSHELL_MENU");
  else
    ::setenv("NOLK_WPSHELL_MENU", menuCommand.c_str(), 1);
  shell_.emplace(host::MakeEnvironmentWpShell());
  InitShellLink();
  LinkToShell();
}

ClipboardShell::~ClipboardShell() {
  ::unsetenv("NOLK_WPSHELL");
  ::unsetenv("NOLK_WPSHELL_MENU");
  shell_.reset();
  InitShellLink();
}

std::string ClipboardShell::Contents() const {
  std::ifstream in(clipboardPath_, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void ClipboardShell::SetContents(const std::string& bytes) const {
  std::ofstream out(clipboardPath_, std::ios::binary | std::ios::trunc);
  out << bytes;
}
