#pragma once
// What the benchmarks share: a console whose keys come from a queue the
// benchmark fills (Escape when it is empty; no key is ever waiting, so that
// no long run is broken off; sounds and the terminal hand-over do nothing),
// and the clock, processor time, median and peak memory of their reports.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

#include "host/console.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time (user and system) the program (or, with
// RUSAGE_CHILDREN, its ended child processes) has used so far; less
// disturbed than the wall clock when other work shares the machine.
inline double CpuSeconds(int who = RUSAGE_SELF) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace bench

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
