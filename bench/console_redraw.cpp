// What a counter that runs through a million records costs on the terminal
// console: each record writes its number into the video cells and reports
// the change (Changed), as a progress counter does. The terminal console
// draws through ncursesw into /dev/null (an 80 x 25 xterm-256color), so the
// real drawing work is measured; the headless console, whose Changed does
// nothing, is the baseline. Each record also does about a microsecond of
// other work, so that the run lasts long enough for the redraw limit to show.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "host/console.h"
#include "host/headless_console.h"
#include "host/terminal_console.h"

namespace {

constexpr long kRecords = 1000000;

// Writes n right-aligned into 7 cells of row 2 from column 60.
void WriteCounter(host::Console& console, long n) {
  host::Cell* cells = console.Video() + 1 * host::kScreenColumns + 59;
  for (int i = 6; i >= 0; --i) {
    cells[i].ch = static_cast<uint8_t>('0' + n % 10);
    cells[i].attr = 0x0F;
    n /= 10;
  }
  console.Changed();
}

// Stands for reading one record: about a microsecond of work.
volatile unsigned sink = 0;
void WorkOnRecord(long record) {
  unsigned h = static_cast<unsigned>(record);
  for (int i = 0; i < 300; ++i) h = h * 2654435761u + static_cast<unsigned>(i);
  sink = h;
}

double RunSeconds(host::Console& console, bool pollKeys) {
  auto start = std::chrono::steady_clock::now();
  for (long record = 1; record <= kRecords; ++record) {
    WorkOnRecord(record);
    WriteCounter(console, record);
    if (pollKeys && console.KeyWaiting()) break;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  host::HeadlessConsole headless({});
  double baseline = RunSeconds(headless, false);
  std::printf("headless console:  %ld counter writes in %.3f s (%.1f ns each)\n", kRecords,
              baseline, baseline * 1e9 / kRecords);

  std::string error;
  host::TerminalSetup setup;
  setup.terminalType = "xterm-256color";
  setup.outputPath = "/dev/null";
  std::unique_ptr<host::TerminalConsole> terminal = host::TerminalConsole::Open(setup, error);
  if (terminal == nullptr) {
    std::printf("terminal console not available: %s\n", error.c_str());
    return 1;
  }
  for (bool poll : {false, true}) {
    long before = terminal->Redraws();
    double seconds = RunSeconds(*terminal, poll);
    long redraws = terminal->Redraws() - before;
    std::printf(
        "terminal console%s: %ld counter writes in %.3f s (%.1f ns each), %ld redraws (%.1f a "
        "second)\n",
        poll ? " + KeyWaiting" : "", kRecords, seconds, seconds * 1e9 / kRecords, redraws,
        redraws / seconds);
  }
  terminal->Shutdown();
  return 0;
}
