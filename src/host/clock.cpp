// The system date and time, as the DOS date and time services gave them.
//
// NOLK_CLOCK fixes the clock for tests and demonstrations:
//   NOLK_CLOCK="1990-10-24 09:05:03"   (also "1990-10-24 09:05" and "1990-10-24")
// Under NOLK_CLOCK the clock stands still. A value that is not a valid date
// and time is ignored and the system clock is used. The start-up reads it
// once (InstallEnvironmentClock).

#include "host/clock.h"

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <chrono>

#include "host/console.h"

namespace host {
namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int MonthLength(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// 0 = Sunday .. 6 = Saturday (Sakamoto's method, proleptic Gregorian).
int DayOfWeek(int year, int month, int day) {
  static const int kOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kOffset[month - 1] + day) % 7;
}

}  // namespace

bool ParseMoment(const char* text, DateTime* out) {
  DateTime t;
  int used = 0;
  if (std::sscanf(text, "%4d-%2d-%2d%n", &t.year, &t.month, &t.day, &used) != 3) return false;
  const char* rest = text + used;
  if (*rest != '\0') {
    int more = 0;
    int fields = std::sscanf(rest, " %2d:%2d%n:%2d%n", &t.hour, &t.minute, &more, &t.second, &more);
    if (fields < 2) return false;
    rest += more;
    while (*rest == ' ') ++rest;
    if (*rest != '\0') return false;
  }
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12) return false;
  if (t.day < 1 || t.day > MonthLength(t.year, t.month)) return false;
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return false;
  t.dayOfWeek = DayOfWeek(t.year, t.month, t.day);
  *out = t;
  return true;
}

namespace {

class SystemClock : public Clock {
 public:
  DateTime Now() override;
};

DateTime SystemClock::Now() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  DateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.dayOfWeek = local.tm_wday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.hundredths = static_cast<int>(now.tv_usec / 10000);
  return t;
}

std::unique_ptr<Clock>& Slot() {
  static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
  return clock;
}

}  // namespace

void InstallEnvironmentClock() {
  const char* fixed = std::getenv("NOLK_CLOCK");
  DateTime moment;
  if (fixed != nullptr && ParseMoment(fixed, &moment))
    Install(std::make_unique<FixedClock>(moment));
}

Clock& TheClock() { return *Slot(); }

std::unique_ptr<Clock> Install(std::unique_ptr<Clock> clock) {
  std::unique_ptr<Clock> previous = std::move(Slot());
  Slot() = clock ? std::move(clock) : std::make_unique<SystemClock>();
  return previous;
}

DateTime Now() { return TheClock().Now(); }

void Delay(int ms) {
  if (ms <= 0) return;
  TheConsole().Present();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace host
