#pragma once
// The console of a run that does one errand and ends, without a terminal
// (nolk --new-config): nothing is shown and no key is typed. Each time the
// program waits for a key (a message box is on the screen) the errand's hook
// reports the message and gives the answer.

#include <functional>
#include <string>
#include <utility>

#include "host/console.h"

namespace host {

class ErrandConsole : public Console {
 public:
  explicit ErrandConsole(std::function<KeyPress()> onKeyWait) : onKeyWait_(std::move(onKeyWait)) {}

  bool KeyWaiting() override { return false; }
  KeyPress ReadKey() override { return onKeyWait_ ? onKeyWait_() : KeyPress{27, 0, 1}; }
  void Bell() override {}
  void Tone(int, int) override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown() override {}

 private:
  std::function<KeyPress()> onKeyWait_;
};

// Writes "nolk: " and a CP437 text, as UTF-8, to the standard error.
void ReportErrand(const std::string& cp437);
// Writes a CP437 text, as UTF-8, to the standard output: what an errand did.
void ReportDone(const std::string& cp437);

}  // namespace host
