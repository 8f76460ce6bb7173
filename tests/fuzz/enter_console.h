#pragma once
// A console for fuzz targets: every wait for a key is answered with Enter at
// once (a message is taken, a question gets the answer shown first), and
// nothing is shown or sounded.

#include "host/console.h"

class EnterConsole : public host::Console {
 public:
  bool KeyWaiting() override { return false; }
  host::KeyPress ReadKey() override { return {13, 0, 28}; }
  void Bell() override {}
  void Tone(int, int) override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown() override {}
};
