// Today's date and the time of day, as the clock gives them.

#include <cstdio>
#include <string>

#include "cards/calendar.h"

CalendarClock calendarClock = host::Now;

void InitTimeTexts() { calendarClock = host::Now; }

int32_t TodayDayNumber() {
  host::DateTime now = calendarClock();
  return DayNumber(now.year, now.month, now.day);
}

std::string TimeText() {
  host::DateTime now = calendarClock();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100,
                now.second % 100);
  return text;
}
