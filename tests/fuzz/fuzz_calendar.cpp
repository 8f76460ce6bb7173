// Date texts read from tables and typed by users, with any format: reading
// must give a day number, -1 or -2, never anything else, and writing stays
// within 40 characters. A date that was read is a real date, and its stored
// form reads back as the same day.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cards/calendar.h"

namespace {

host::DateTime FixedToday() {
  host::DateTime t;
  t.year = 1990;
  t.month = 10;
  t.day = 24;
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  calendarClock = FixedToday;
  int32_t anyDay;
  std::memcpy(&anyDay, data, sizeof anyDay);
  size_t formatLength = data[4] % 48;
  const int form = data[4] % 13;
  data += 5;
  size -= 5;
  if (formatLength > size) formatLength = size;
  std::string format(reinterpret_cast<const char*>(data), formatLength);
  std::string text(reinterpret_cast<const char*>(data + formatLength), size - formatLength);
  if (text.size() > 255) text.resize(255);

  int32_t n = ParseDate(text, format);
  if (n < -2) std::abort();
  if (n >= 0) {
    CalendarDate date = DateOfDayNumber(n);
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > DaysInMonth(date.year, date.month))
      std::abort();
    if (DayNumber(date.year, date.month, date.day) != n) std::abort();
    if (date.year <= 9999 && StoredDateDayNumber(StoredDateText(n)) != n) std::abort();
  }
  if (FormatDate(n, format).size() > 40) std::abort();
  if (FormatDate(anyDay, format).size() > 40) std::abort();
  (void)StoredDateDayNumber(text);
  int width = static_cast<int>(size % 81);
  if (DateFieldText(anyDay, form, width).size() > 40) std::abort();
  if (Weekday(anyDay) < 0 || Weekday(anyDay) > 6) std::abort();
  return 0;
}
