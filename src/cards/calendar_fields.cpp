// The date texts of table fields: the stored YYYYMMDD form and the display
// forms of date fields in card, list and output layouts.

#include <string>
#include <string_view>

#include "cards/calendar.h"
#include "table/table.h"

std::string StoredDateText(int32_t n) {
  static const DateFormat stored = CompileDateFormat("%4y%2m%2d");
  FieldText text;
  FormatDate(n, stored, text);
  return text.str();
}

// Eight digits, as nearly every stored date is, are read here without the
// format: the same day number (or -2 for a day that does not exist) as the
// format gives. Every other text is read through the format.
int32_t StoredDateDayNumber(std::string_view text, CalendarDate* date) {
  // A date and time (YYYYMMDDHHMMSS) counts as its date.
  if (text.size() == kDateTimeWidth) text = text.substr(0, 8);
  if (text.size() == 8) {
    int value[8];
    bool digits = true;
    for (int i = 0; i < 8 && digits; ++i) {
      value[i] = text[i] - '0';
      digits = value[i] >= 0 && value[i] <= 9;
    }
    if (digits) {
      int year = value[0] * 1000 + value[1] * 100 + value[2] * 10 + value[3];
      int month = value[4] * 10 + value[5];
      int day = value[6] * 10 + value[7];
      if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return -2;
      if (date != nullptr) *date = CalendarDate{year, month, day};
      return DayNumber(year, month, day);
    }
  }
  int32_t n = ParseDate(std::string(text), "%4y%2m%2d");
  if (date != nullptr && n >= 0) *date = DateOfDayNumber(n);
  return n;
}

std::string DateFieldFormat(int form, int width) {
  std::string format;
  if (form > 2) {
    format = "%" + std::to_string(form - 1) + "D" + (form <= 4 ? "." : " ");
  }
  format += width - form < 10 ? "%2d-%2m-%-2y" : "%2d-%2m-%4y";
  return format;
}

std::string DateFieldText(int32_t n, int form, int width) {
  return FormatDate(n, DateFieldFormat(form, width));
}
