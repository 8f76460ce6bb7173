#include "dos/dos_shell.h"

#include <algorithm>

#include "dos/io_loop.h"
#include "host/command.h"
#include "host/environment.h"
#include "host/file_system.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/text_output.h"
#include "screen/video.h"

namespace {

// COMSPEC as the program finds it in its environment block: looked for in
// windows of 80 bytes at offsets 0, 70, ... 420, the value up to its NUL and
// at most 80 characters.
std::string FindComspec() {
  const std::string block = host::EnvironmentBlock();
  const std::string key = "COMSPEC=";
  for (size_t offset = 0; offset <= 420 && offset < block.size(); offset += 70) {
    size_t at = block.substr(offset, 80).find(key);
    if (at == std::string::npos) continue;
    size_t start = offset + at + key.size();
    size_t end = block.find('\0', start);
    return block.substr(start, std::min<size_t>(end - start, 80));
  }
  return std::string();
}

}  // namespace

void DosShell(host::Cell* screen, const std::string& programName) {
  std::string interpreter = FindComspec();
  host::Console& console = host::TheConsole();
  const int cells = host::kScreenColumns * host::kScreenRows;

  CursorState saved;
  SaveCursor(saved);
  int column = console.CursorColumn();
  int row = console.CursorRow();
  std::copy(console.Video(), console.Video() + cells, screen);

  RestoreStartupState();
  FullTextWindow();
  ClearScreen();
  std::string header = "Typ EXIT om terug te keren naar " + programName + ".";
  currentAttribute = highColour;
  TextWriteLine(header);
  currentAttribute = startupState.attribute;

  RepeatOperation(interpreter, [&] {
    return interpreter.empty() ? host::kDosFileNotFound
                               : host::RunCommandInterpreter(interpreter, header, highColour);
  });

  std::copy(screen, screen + cells, console.Video());
  console.Changed();
  RestoreCursor(saved);
  console.SetCursorPosition(column, row);
}
