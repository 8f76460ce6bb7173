// The date texts of table fields: the stored YYYYMMDD form and the display
// forms of date fields in card, list and output layouts.

#include <string>

#include "cards/calendar.h"

std::string StoredDateText(int32_t n) { return FormatDate(n, "%4y%2m%2d"); }

int32_t StoredDateDayNumber(const std::string& text) { return ParseDate(text, "%4y%2m%2d"); }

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
