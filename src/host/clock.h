#pragma once
// System date and time. NOLK_CLOCK="1990-10-24 09:05:03" fixes them (tests).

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

DateTime Now();

// Waits ms milliseconds, with the screen shown on the terminal first.
void Delay(int ms);

}  // namespace host
