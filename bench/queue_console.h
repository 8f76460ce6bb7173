#pragma once
// The console of the benchmarks: keys from a queue the benchmark fills,
// Escape when it is empty; no key is ever waiting, so that no long run is
// broken off; sounds and the terminal hand-over do nothing.

#include <deque>

#include "host/console.h"

class QueueConsole : public host::Console {
 public:
  std::deque<host::KeyPress> keys;
  bool KeyWaiting() override { return false; }
  host::KeyPress ReadKey() override {
    if (keys.empty()) return {27, 0, 1};
    host::KeyPress key = keys.front();
    keys.pop_front();
    return key;
  }
  void Bell() override {}
  void Tone(int, int) override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown() override {}
};
