#pragma once
// System date and time, through the clock seam (host/seam.h): the system
// clock unless another is installed. A fixed clock stands still at one
// moment; the program's start-up installs one when NOLK_CLOCK gives a
// moment (tests install theirs).

#include <memory>

namespace host {

struct DateTime {
  int year = 0;       // 1980..
  int month = 0;      // 1..12
  int day = 0;        // 1..31
  int dayOfWeek = 0;  // 0 = Sunday .. 6 = Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The date and time now.
  virtual DateTime Now() = 0;
};

// A clock that always answers the same moment.
class FixedClock : public Clock {
 public:
  explicit FixedClock(const DateTime& moment) : moment_(moment) {}
  DateTime Now() override { return moment_; }

 private:
  DateTime moment_;
};

// Reads a moment written "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD
// HH:MM:SS" (trailing blanks allowed), the day of the week worked out;
// false when text is no valid such moment.
bool ParseMoment(const char* text, DateTime* moment);

// Installs a FixedClock at the moment NOLK_CLOCK gives; an unset or
// unusable NOLK_CLOCK leaves the clock as it is.
void InstallEnvironmentClock();

// The clock in use.
Clock& TheClock();
std::unique_ptr<Clock> Install(std::unique_ptr<Clock> clock);

// TheClock().Now().
DateTime Now();

// Waits ms milliseconds, with the screen shown on the terminal first.
void Delay(int ms);

}  // namespace host
