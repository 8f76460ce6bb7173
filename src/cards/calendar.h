#pragma once
// The calendar: day numbers, the Dutch date texts written and read through a
// small "%" format language, the display forms of date fields, and the time
// of day.
//
// A day number counts days from 1 January of year 1 (day 0) in the proleptic
// Gregorian calendar; 24 October 1990 is day 726763. ParseDate reserves -1
// for a blank text and -2 for a text that is not a valid date. Dates are
// stored in tables as YYYYMMDD texts.
//
// Format texts (at most 40 characters): ordinary characters stand for
// themselves; a directive is "%", an optional sign "+" or "-", an optional
// width (digits, above 80 counts as 80) and a letter:
//   d  day of the month     m  month number      y  year
//   w  week number          D  weekday name      M  month name
//   any other letter: written as the directive without its letter ("%%" = "%").
// Numbers get leading zeros up to the width; names and the year are fitted to
// the width: left-aligned (cut or padded on the right), or with "-"
// right-aligned (padded on the left, or cut to their last width characters).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cards/short_text.h"
#include "host/clock.h"

// Weekday 0 (maandag) .. 6 (zondag).
extern const char* const dayNames[7];
// Month 1 (januari) .. 12 (december); entry 0 is empty.
extern const char* const monthNames[13];

struct CalendarDate {
  int year = 1;
  int month = 1;
  int day = 1;
};

// Where today's date and the time of day come from. InitTimeTexts installs
// the system clock (host::Now); tests may install a fixed one.
using CalendarClock = host::DateTime (*)();
extern CalendarClock calendarClock;
void InitTimeTexts();

// 28 .. 31. A month outside 1..12 counts as 31 days.
int DaysInMonth(int year, int month);
// Days from 1 January of year 1. Parts outside their ranges are added on
// without a check (ParseDate finds such dates by reading the result back);
// a result beyond the 32-bit range gives -2.
int32_t DayNumber(int year, int month, int day);
// The inverse of DayNumber for n >= 0; a negative n gives no valid date.
CalendarDate DateOfDayNumber(int32_t n);
// 0 (Monday) .. 6 (Sunday).
int Weekday(int32_t n);
// 1 .. 54: weeks run from Monday; week 1 holds 1 January.
int WeekNumber(int32_t n);
// The day number of the clock's date.
int32_t TodayDayNumber();

// The date of day number n written with format; at most 40 characters.
// For n = -1 (a blank date) as many blanks as the text would have.
std::string FormatDate(int32_t n, const std::string& format);

// A format text read once into its pieces, for writing many dates with it:
// a run of ordinary characters (letter 0, the characters in text), or a
// directive with its letter, sign and width.
struct DatePiece {
  char letter = 0;
  bool rightAligned = false;
  int width = 0;
  std::string text;
};
struct DateFormat {
  std::vector<DatePiece> pieces;
};
DateFormat CompileDateFormat(const std::string& format);
// FormatDate through a format read once: the same text, written into out
// without a heap text. The second form is given the date of day number n
// (DateOfDayNumber(n)) by a caller that knows it already.
void FormatDate(int32_t n, const DateFormat& format, FieldText& out);
void FormatDate(int32_t n, const CalendarDate& date, const DateFormat& format, FieldText& out);
// Reads text with format; missing parts come from today. -1 when the text is
// blank (or empty) and not a date, -2 when it is not a valid date.
int32_t ParseDate(const std::string& text, const std::string& format);

// The stored form YYYYMMDD ("%4y%2m%2d") and back. With date, a text that
// is a date also gives its parts there (DateOfDayNumber of the result).
std::string StoredDateText(int32_t n);
int32_t StoredDateDayNumber(std::string_view text, CalendarDate* date = nullptr);

// The format of a date field with date form a (0..12) and display width b:
// from form 3 on the weekday name cut to a-1 characters and "." (forms 3, 4)
// or a blank (5 and up) in front; then dd-mm-yy when fewer than 10 columns
// are left for the date, else dd-mm-yyyy.
std::string DateFieldFormat(int form, int width);
// FormatDate(n, DateFieldFormat(form, width)).
std::string DateFieldText(int32_t n, int form, int width);

// The clock's time of day as hh:mm:ss.
std::string TimeText();
