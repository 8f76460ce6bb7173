#include "host/console.h"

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

Console& TheConsole() { return *Slot(); }

std::unique_ptr<Console> InstallConsole(std::unique_ptr<Console> console) {
  std::unique_ptr<Console> previous = std::move(Slot());
  Slot() = console ? std::move(console) : std::make_unique<NoKeysConsole>();
  return previous;
}

}  // namespace host
