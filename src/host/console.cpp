#include "host/console.h"

#include <unistd.h>

#include "host/cp437.h"
#include "host/exit.h"

namespace host {
namespace {

// Used until a real console is installed: no keys at all, so a read ends the
// run as a key script that has run out does.
class NoKeysConsole : public Console {
 public:
  bool KeyWaiting() override { return false; }
  KeyPress ReadKey() override { ImmediateExit(3); }
  void Bell() override {}
  void Tone(int, int) override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown() override {}
};

std::unique_ptr<Console>& Slot() {
  static std::unique_ptr<Console> console = std::make_unique<NoKeysConsole>();
  return console;
}

}  // namespace

void Console::WriteHandOverLine(const std::string& line, uint8_t) {
  if (line.empty() || ::isatty(1) == 0) return;
  std::string text;
  for (char c : line) text += (static_cast<unsigned char>(c) < 128 && c >= 32) ? c : '?';
  text += "\r\n";
  ssize_t ignored = ::write(1, text.data(), text.size());
  (void)ignored;
}

char32_t CellGlyph(const Cell& cell) { return cell.glyph != 0 ? cell.glyph : Cp437Glyph(cell.ch); }

Console& TheConsole() { return *Slot(); }

std::unique_ptr<Console> Install(std::unique_ptr<Console> console) {
  std::unique_ptr<Console> previous = std::move(Slot());
  Slot() = console ? std::move(console) : std::make_unique<NoKeysConsole>();
  return previous;
}

}  // namespace host
