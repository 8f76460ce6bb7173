#include "output/wpshell_link.h"

#include "host/console.h"
#include "host/exit.h"
#include "host/wpshell.h"

bool shellLinked = false;
uint8_t shellProgramNumber = 0;
uint8_t clipboardDataType = 3;

namespace {

constexpr int kCarryOn = 1;
constexpr size_t kMaxClipboardText = 255;

// A refused call says so with the console bell only.
void Bell() { host::TheConsole().Bell(); }

std::string Cut(const std::string& text) {
  return text.size() > kMaxClipboardText ? text.substr(0, kMaxClipboardText) : text;
}

}  // namespace

void InitShellLink() {
  shellLinked = false;
  shellProgramNumber = 0;
  clipboardDataType = 3;
}

bool ShellPresent() { return host::TheWpShell().Present(); }

bool RegisterWithShell() {
  host::ShellAnswer answer = host::TheWpShell().Register();
  if (answer.ah != 0) return false;
  shellProgramNumber = answer.al;
  return true;
}

void LinkToShell() {
  if (!ShellPresent()) return;
  if (!RegisterWithShell()) {
    Bell();
    return;
  }
  host::ShellAnswer connection = host::TheWpShell().Connect(shellProgramNumber);
  if (connection.ah != 0) return;
  shellLinked = true;
  if (connection.al == 1 && GoToShell() == 2 && ShellAllowsEnd()) ShellTerminate();
}

int GoToShell() {
  if (!shellLinked) return kCarryOn;
  return host::TheWpShell().Switch(shellProgramNumber);
}

bool ShellAllowsEnd() {
  if (!shellLinked) return true;
  return host::TheWpShell().AllowEnd(shellProgramNumber).ah != 0;
}

void ShellTerminate() {
  if (!shellLinked) return;
  host::ImmediateExit(0);
}

void ClipboardReplace(const std::string& text) {
  if (!shellLinked) return;
  if (host::TheWpShell().ClipboardReplace(shellProgramNumber, clipboardDataType, Cut(text)).ah != 0)
    Bell();
}

void ClipboardAppend(const std::string& text) {
  if (!shellLinked) return;
  if (host::TheWpShell().ClipboardAppend(shellProgramNumber, clipboardDataType, Cut(text)).ah != 0)
    Bell();
}

void ClipboardAppendLine(const std::string& text) {
  ClipboardAppend(text);
  ClipboardAppend("\r\n");
}
