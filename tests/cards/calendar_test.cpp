#include "cards/calendar.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/clock.h"
#include "host/seam.h"

namespace {

constexpr int32_t k24Oct1990 = 726763;

// The clock the calendar reads during a test; the fixture puts the system
// clock back afterwards.
host::DateTime fixedNow;
host::DateTime FixedClock() { return fixedNow; }

class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override { SetToday(1990, 10, 24, 9, 5, 3); }
  void TearDown() override { InitTimeTexts(); }

  static void SetToday(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    fixedNow = host::DateTime{};
    fixedNow.year = year;
    fixedNow.month = month;
    fixedNow.day = day;
    fixedNow.hour = hour;
    fixedNow.minute = minute;
    fixedNow.second = second;
    calendarClock = FixedClock;
  }
};

struct DayCase {
  int year, month, day;
  int32_t dayNumber;
  int weekday;
  int week;
};

TEST_F(CalendarTest, DayNumbersWeekdaysAndWeeks) {
  const DayCase cases[] = {
      {1, 1, 1, 0, 0, 1},
      {1, 12, 31, 364, 0, 53},
      {4, 12, 31, 1460, 4, 53},      // year 4 is a leap year
      {400, 12, 31, 146096, 6, 53},  // the last day of a 400-year cycle
      {1900, 3, 1, 693654, 3, 9},    // 1900 has no 29 February
      {1990, 10, 24, k24Oct1990, 2, 43},
      {1991, 1, 1, 726832, 1, 1},
      {1996, 2, 29, 728717, 3, 9},
      {2000, 2, 29, 730178, 1, 10},  // 1 January 2000 is a Saturday
      {2000, 12, 31, 730484, 6, 53},
      {2012, 12, 31, 734867, 0, 54},  // a leap year that starts on a Sunday
      {9999, 12, 31, 3652058, 4, 53},
  };
  for (const DayCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.dayNumber);
    CalendarDate date = DateOfDayNumber(c.dayNumber);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
    EXPECT_EQ(Weekday(c.dayNumber), c.weekday);
    EXPECT_EQ(WeekNumber(c.dayNumber), c.week);
  }
}

TEST_F(CalendarTest, DaysInMonthFollowsTheLeapRule) {
  struct Case {
    int year, month, days;
  };
  const Case cases[] = {{1990, 1, 31}, {1990, 2, 28}, {1996, 2, 29}, {1900, 2, 28},
                        {2000, 2, 29}, {1990, 4, 30}, {1990, 9, 30}, {1990, 12, 31}};
  for (const Case& c : cases)
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// Every day of the first 3000 years and some way on: reading a day number
// back gives the same number, and consecutive days follow the calendar.
TEST_F(CalendarTest, DayNumbersRoundTripDayByDay) {
  CalendarDate previous = DateOfDayNumber(0);
  for (int32_t n = 1; n <= 1100000; ++n) {
    CalendarDate date = DateOfDayNumber(n);
    bool nextDay =
        date.year == previous.year && date.month == previous.month && date.day == previous.day + 1;
    bool nextMonth = date.year == previous.year && date.month == previous.month + 1 &&
                     date.day == 1 && previous.day == DaysInMonth(previous.year, previous.month);
    bool nextYear = date.year == previous.year + 1 && date.month == 1 && date.day == 1 &&
                    previous.month == 12 && previous.day == 31;
    ASSERT_TRUE(nextDay || nextMonth || nextYear) << "day number " << n;
    ASSERT_EQ(DayNumber(date.year, date.month, date.day), n);
    previous = date;
  }
}

struct FormatCase {
  int32_t dayNumber;
  const char* format;
  const char* text;
};

TEST_F(CalendarTest, FormatDateWritesEveryDirective) {
  const FormatCase cases[] = {
      {k24Oct1990, "%d %M %4y", "24 oktober 1990"},
      {k24Oct1990, "%2d-%2m-%-2y", "24-10-90"},
      {k24Oct1990, "%D", "woensdag"},
      {k24Oct1990, "%3D.", "woe."},
      {k24Oct1990, "%w", "43"},
      {k24Oct1990, "%4y%2m%2d", "19901024"},
      {k24Oct1990, "%3M", "okt"},
      {k24Oct1990, "%2y", "19"},
      {k24Oct1990, "%-3D", "dag"},           // right-aligned, cut to its last characters
      {k24Oct1990, "%10D|", "woensdag  |"},  // left-aligned, padded on the right
      {k24Oct1990, "%-10M", "   oktober"},
      {k24Oct1990, "%+2d", "24"},  // "+" has no effect
      {k24Oct1990, "%6d", "000024"},
      {k24Oct1990, "%-6y", "001990"},
      {726744, "%d.%m.%y", "5.10.1990"},
      {726744, "%2d%3w", "05040"},
      {0, "%4y-%2m-%2d", "0001-01-01"},
      {k24Oct1990, "100%% %5x", "100% %5"},  // other letters write their directive
      {k24Oct1990, "%d%", "24"},             // a format ending in a directive
      {k24Oct1990, "", ""},
      {-1, "%2d-%2m-%4y", "          "},  // a blank date gives blanks
      {-1, "%D", "      "},
      {-1, "", ""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(c.dayNumber));
    EXPECT_EQ(FormatDate(c.dayNumber, c.format), c.text);
  }
}

TEST_F(CalendarTest, FormatDateStaysWithinFortyCharacters) {
  EXPECT_EQ(FormatDate(k24Oct1990, "%99d"), std::string(40, '0'));  // 80 digits, cut
  EXPECT_EQ(FormatDate(k24Oct1990, "%D %D %D %D %D"), "woensdag woensdag woensdag woensdag woen");
  EXPECT_EQ(FormatDate(-1, "%D %D %D %D %D %D"), std::string(40, ' '));
  // Day numbers that are no date give meaningless texts, but within bounds.
  for (int32_t n : {-2, -1000, INT_MIN, INT_MAX}) {
    EXPECT_LE(FormatDate(n, "%D %M %-80y %w %d").size(), 40u) << n;
  }
}

struct ParseCase {
  const char* text;
  const char* format;
  int32_t dayNumber;
};

TEST_F(CalendarTest, ParseDateReadsDatesAndRefusesOthers) {
  const ParseCase cases[] = {
      {"19901024", "%4y%2m%2d", k24Oct1990},
      {"20000229", "%4y%2m%2d", 730178},
      {"19960229", "%4y%2m%2d", 728717},
      {"19900229", "%4y%2m%2d", -2},
      {"19000229", "%4y%2m%2d", -2},
      {"19901324", "%4y%2m%2d", -2},
      {"19901000", "%4y%2m%2d", -2},
      {"1990102x", "%4y%2m%2d", -2},
      {"00000101", "%4y%2m%2d", -2},  // there is no year 0
      {"000101-5", "%4y%2m%2d", -2},  // a negative day is no date either
      {"        ", "%4y%2m%2d", -1},
      {"", "%4y%2m%2d", -1},
      {"   \t", "%4y%2m%2d", -1},
      {"24-10-90", "%2d-%2m-%2y", k24Oct1990},
      {"24/10/1990", "%2d-%2m-%4y", k24Oct1990},  // ordinary characters skip any character
      {"24-10-990", "%2d-%2m-%3y", k24Oct1990},
      {"24 oktober 1990", "%d %M %4y", k24Oct1990},
      {"24 okt 1990", "%d %3M %4y", k24Oct1990},
      {"24  o  1990", "%d %3M %4y", k24Oct1990},  // the piece is stripped of blanks
      {"24 xyz 1990", "%d %3M %4y", -2},
      {"24 Okt 1990", "%d %3M %4y", -2},  // names are compared exactly
      {"woensdag 24-10-1990", "%D %2d-%2m-%4y", k24Oct1990},
      {"wo.24-10-90", "%2D.%2d-%2m-%-2y", k24Oct1990},
      {"5", "%d", 726744},              // month and year from today
      {"24", "%w%d", k24Oct1990},       // a week number reads nothing
      {"ab24", "%%%d", k24Oct1990},     // other letters skip their length
      {"abc24", "%-5x%d", k24Oct1990},  // the sign is not counted
      {" 5", "%2d", 726744},
      {"99999999999999999999", "%20y", -2},  // too large for a number
      {"31-11-1990", "%2d-%2m-%4y", -2},
      // a width of 0 is no width: digits are read as a run, names whole
      {"24 oktober 1990", "%0d %0M %4y", k24Oct1990},
      {"woensdag 24-10-1990", "%0D %2d-%2m-%4y", k24Oct1990},
      {"24-10-1990", "%0d-%0m-%0y", k24Oct1990},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" with " + c.format);
    EXPECT_EQ(ParseDate(c.text, c.format), c.dayNumber);
  }
}

TEST_F(CalendarTest, ShortYearsAreCompletedFromTheCurrentYear) {
  struct Case {
    int todayYear;
    const char* text;
    const char* format;
    int year;
  };
  const Case cases[] = {
      {1990, "24-10-90", "%2d-%2m-%2y", 1990},
      {2024, "24-10-90", "%2d-%2m-%2y", 2090},
      {2024, "24-10-990", "%2d-%2m-%3y", 2990},
      {2024, "24-10-0990", "%2d-%2m-%4y", 990},
  };
  for (const Case& c : cases) {
    SetToday(c.todayYear, 3, 1);
    EXPECT_EQ(ParseDate(c.text, c.format), DayNumber(c.year, 10, 24))
        << c.todayYear << " " << c.text;
  }
}

TEST_F(CalendarTest, StoredDatesRoundTrip) {
  EXPECT_EQ(StoredDateText(k24Oct1990), "19901024");
  EXPECT_EQ(StoredDateText(-1), "        ");
  EXPECT_EQ(StoredDateDayNumber("19901024"), k24Oct1990);
  EXPECT_EQ(StoredDateDayNumber("        "), -1);
  EXPECT_EQ(StoredDateDayNumber("19900229"), -2);
  for (int32_t n : {0, 693654, 730178, 3652058})
    EXPECT_EQ(StoredDateDayNumber(StoredDateText(n)), n);
}

// Whether a stored text gives the day number the format gives and, for a
// date, that day's parts.
::testing::AssertionResult ReadAsTheFormatReadsIt(const std::string& text) {
  CalendarDate date;
  int32_t n = StoredDateDayNumber(text, &date);
  int32_t expected = ParseDate(text, "%4y%2m%2d");
  if (n != expected) {
    return ::testing::AssertionFailure() << text << ": " << n << " instead of " << expected;
  }
  if (n < 0) return ::testing::AssertionSuccess();
  CalendarDate back = DateOfDayNumber(n);
  if (date.year != back.year || date.month != back.month || date.day != back.day) {
    return ::testing::AssertionFailure()
           << text << ": parts " << date.year << "-" << date.month << "-" << date.day;
  }
  return ::testing::AssertionSuccess();
}

// Eight digits are read without the format; the day number, or -2 for a day
// that does not exist, must be the one the format gives, also for month and
// day 00 or above their range, year 0000 and the leap-year boundaries, and
// the parts handed back must be that day's.
TEST_F(CalendarTest, StoredDigitsReadAsTheFormatReadsThem) {
  for (int year : {0, 1, 3, 4, 99, 100, 399, 400, 1582, 1900, 1990, 2000, 2024, 9999}) {
    for (int month = 0; month <= 99; ++month) {
      for (int day = 0; day <= 99; ++day) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
        ASSERT_TRUE(ReadAsTheFormatReadsIt(text));
      }
    }
  }
  for (const char* text :
       {"1990102 ", " 9901024", "-9901024", "+9901024", "1990-1-2", "19901024 ", "1990102"}) {
    EXPECT_TRUE(ReadAsTheFormatReadsIt(text));
  }
}

TEST_F(CalendarTest, DateFieldFormsAndTexts) {
  struct Case {
    int form, width;
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {5, 15, "%4D %2d-%2m-%4y", "woen 24-10-1990"},
      {5, 13, "%4D %2d-%2m-%-2y", "woen 24-10-90"},
      {3, 11, "%2D.%2d-%2m-%-2y", "wo.24-10-90"},
      {4, 14, "%3D.%2d-%2m-%4y", "woe.24-10-1990"},
      {0, 8, "%2d-%2m-%-2y", "24-10-90"},
      {0, 10, "%2d-%2m-%4y", "24-10-1990"},
      {2, 10, "%2d-%2m-%-2y", "24-10-90"},  // no weekday below form 3
      {12, 20, "%11D %2d-%2m-%-2y", "woensdag    24-10-90"},
      {5, 3, "%4D %2d-%2m-%-2y", "woen 24-10-90"},  // too narrow: the short form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("form " + std::to_string(c.form) + " width " + std::to_string(c.width));
    EXPECT_EQ(DateFieldFormat(c.form, c.width), c.format);
    EXPECT_EQ(DateFieldText(k24Oct1990, c.form, c.width), c.text);
  }
  EXPECT_EQ(DateFieldText(-1, 5, 15), std::string(15, ' '));
}

TEST_F(CalendarTest, TodayAndTimeComeFromTheClock) {
  EXPECT_EQ(TodayDayNumber(), k24Oct1990);
  EXPECT_EQ(TimeText(), "09:05:03");
  SetToday(2000, 2, 29, 23, 59, 59);
  EXPECT_EQ(TodayDayNumber(), 730178);
  EXPECT_EQ(TimeText(), "23:59:59");
  SetToday(2000, 3, 1, 0, 0, 0);
  EXPECT_EQ(TimeText(), "00:00:00");
}

TEST_F(CalendarTest, InitTimeTextsReadsTheSystemClock) {
  host::Scoped<host::FixedClock> clock(host::DateTime{
      .year = 1996, .month = 2, .day = 29, .dayOfWeek = 4, .hour = 17, .minute = 45, .second = 9});
  InitTimeTexts();
  EXPECT_EQ(TodayDayNumber(), 728717);
  EXPECT_EQ(TimeText(), "17:45:09");
}

TEST_F(CalendarTest, NamesAreTheDutchOnes) {
  EXPECT_STREQ(dayNames[0], "maandag");
  EXPECT_STREQ(dayNames[6], "zondag");
  EXPECT_STREQ(monthNames[1], "januari");
  EXPECT_STREQ(monthNames[12], "december");
  for (int m = 1; m <= 12; ++m)
    EXPECT_EQ(ParseDate(std::string("1 ") + monthNames[m] + " 1990", "%d %M %4y"),
              DayNumber(1990, m, 1))
        << monthNames[m];
}

}  // namespace
