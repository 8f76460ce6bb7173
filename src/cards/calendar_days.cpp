// Day numbers: days counted from 1 January of year 1 (day 0), proleptic
// Gregorian calendar. Divisions truncate toward zero, so the arithmetic for
// parts out of range stays defined and is caught by reading the result back.

#include <cstdint>
#include <limits>

#include "cards/calendar.h"

const char* const dayNames[7] = {"maandag", "dinsdag",  "woensdag", "donderdag",
                                 "vrijdag", "zaterdag", "zondag"};
const char* const monthNames[13] = {"",        "januari",  "februari", "maart",    "april",
                                    "mei",     "juni",     "juli",     "augustus", "september",
                                    "oktober", "november", "december"};

namespace {

constexpr int64_t kDaysPer400Years = 146097;
constexpr int64_t kDaysPer100Years = 36524;
constexpr int64_t kDaysPer4Years = 1461;

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInYear(int64_t year) { return IsLeapYear(year) ? 366 : 365; }

int MonthDays(int64_t year, int month) {
  static const int kDays[13] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month];
}

// Days of the months before month m (1..12) in a year that is not a leap year.
constexpr int kDaysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

}  // namespace

int DaysInMonth(int year, int month) { return MonthDays(year, month); }

int32_t DayNumber(int year, int month, int day) {
  int64_t n = static_cast<int64_t>(day) - 1;
  if (month >= 1 && month <= 12) {
    n += kDaysBefore[month] + (month > 2 && IsLeapYear(year) ? 1 : 0);
  } else {
    for (int m = 1; m < month; ++m) n += MonthDays(year, m);
  }
  int64_t y = static_cast<int64_t>(year) - 1;
  n += kDaysPer400Years * (y / 400);
  y %= 400;
  n += kDaysPer100Years * (y / 100);
  y %= 100;
  n += kDaysPer4Years * (y / 4);
  y %= 4;
  // The remaining (at most three) years, each with its own length.
  for (int64_t k = year - y; k < year; ++k) n += DaysInYear(k);
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return -2;
  return static_cast<int32_t>(n);
}

CalendarDate DateOfDayNumber(int32_t dayNumber) {
  int64_t n = dayNumber;
  CalendarDate date;
  int64_t year = 1 + 400 * (n / kDaysPer400Years);
  n %= kDaysPer400Years;
  int64_t centuries = n / kDaysPer100Years;
  if (centuries == 4) centuries = 3;  // the last day of a 400-year cycle
  year += 100 * centuries;
  n -= kDaysPer100Years * centuries;
  year += 4 * (n / kDaysPer4Years);
  n %= kDaysPer4Years;
  while (n >= DaysInYear(year)) {
    n -= DaysInYear(year);
    ++year;
  }
  // The month from the days before each month: a guess from the 31 days of
  // the longest, corrected by at most one. What is left of a negative day
  // number counts back from 1 January.
  const int leap = IsLeapYear(year) ? 1 : 0;
  auto daysBefore = [&](int m) { return kDaysBefore[m] + (m > 2 ? leap : 0); };
  int month = n < 0 ? 1 : static_cast<int>(n / 31) + 1;
  if (month < 12 && n >= daysBefore(month + 1)) ++month;
  n -= daysBefore(month);
  date.year = static_cast<int>(year);
  date.month = month;
  date.day = static_cast<int>(n + 1);
  return date;
}

int Weekday(int32_t n) {
  int w = n % 7;
  return w < 0 ? w + 7 : w;
}

int WeekNumber(int32_t n) {
  int32_t january1 = DayNumber(DateOfDayNumber(n).year, 1, 1);
  return static_cast<int>((static_cast<int64_t>(n) - january1 + Weekday(january1)) / 7 + 1);
}
