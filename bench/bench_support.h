#pragma once
// What the benchmarks share: a console whose keys come from a queue the
// benchmark fills (Escape when it is empty; no key is ever waiting, so that
// no long run is broken off; sounds and the terminal hand-over do nothing),
// and the clock, processor time, median and peak memory of their reports.

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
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

// The resident memory of the moment and its peak since the last
// ResetPeakResident (Linux: VmRSS and VmHWM of /proc/self/status, the peak
// reset through /proc/self/clear_refs); -1 where that cannot be read.
inline long StatusKilobytes(const char* field) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kb = -1;
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':')
      kb = std::strtol(line + length + 1, nullptr, 10);
  }
  std::fclose(status);
  return kb;
}
inline void ResetPeakResident() {
  if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}
inline long PeakResidentSinceReset() { return StatusKilobytes("VmHWM"); }
inline long ResidentKilobytes() { return StatusKilobytes("VmRSS"); }

// The peaks of the two parts of the resident memory while it lives, looked
// at every two milliseconds: the program's own memory (RssAnon) and the
// host's cached file pages it has mapped (RssFile: the program and its
// libraries), which the host can take back at any time.
class ResidentParts {
 public:
  ResidentParts()
      : sampler_([this] {
          while (!stop_) {
            Sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  ~ResidentParts() { Stop(); }
  void Stop() {
    stop_ = true;
    if (sampler_.joinable()) sampler_.join();
    Sample();
  }
  long AnonPeak() const { return anon_; }
  long FilePeak() const { return file_; }

 private:
  void Sample() {
    anon_ = std::max(anon_.load(), StatusKilobytes("RssAnon"));
    file_ = std::max(file_.load(), StatusKilobytes("RssFile"));
  }
  std::atomic<bool> stop_{false};
  std::atomic<long> anon_{0};
  std::atomic<long> file_{0};
  std::thread sampler_;
};

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs the sqlite3 program on db with the statements of script (a file,
// removed after) and gives the last "Run Time: real" its timer printed.
inline double SqliteTimed(const std::string& db, const std::string& script) {
  FILE* out = popen(("sqlite3 " + db + " < " + script + " 2>&1").c_str(), "r");
  char line[256];
  double real = 0;
  while (out != nullptr && std::fgets(line, sizeof line, out) != nullptr) {
    double seconds = 0;
    if (std::sscanf(line, "Run Time: real %lf", &seconds) == 1) real = seconds;
  }
  if (out != nullptr) pclose(out);
  std::remove(script.c_str());
  return real;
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
