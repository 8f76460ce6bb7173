// The control-D codes of the texts before and after an output item: the
// character 4 and one character after it stand for the page number, today's
// date in three forms, the weekday, the time and the network user name.

#include "cards/calendar.h"
#include "cards/card_text.h"
#include "output/network_print.h"

namespace {

constexpr char kControlD = 4;
constexpr size_t kMaxText = 255;
constexpr size_t kMaxReplacement = 30;

std::string Replacement(char code) {
  switch (code) {
    case '0':
      return std::to_string(pageNumber);
    case '1':
      return FormatDate(TodayDayNumber(), "%2d-%2m-%-2y");
    case '2':
      return FormatDate(TodayDayNumber(), "%2d-%2m-%4y");
    case '3':
      return FormatDate(TodayDayNumber(), "%d %M %4y");
    case '4':
      return FormatDate(TodayDayNumber(), "%D");
    case '5':
      return TimeText().substr(0, 5);
    case '6':
      return TimeText();
    case '9':
      return UserName(ConnectionNumber());
    default:
      return std::string();
  }
}

}  // namespace

std::string SubstituteCodes(const std::optional<std::string>& text) {
  if (!text) return std::string();
  std::string result = *text;
  // The search goes on behind each replacement, so that a replacement that
  // itself holds a 4 (a user name) cannot make it run forever.
  size_t from = 0;
  for (;;) {
    size_t at = result.find(kControlD, from);
    if (at == std::string::npos) break;
    char code = at + 1 < result.size() ? result[at + 1] : '\0';
    std::string replacement = Replacement(code).substr(0, kMaxReplacement);
    result.replace(at, at + 1 < result.size() ? 2 : 1, replacement);
    if (result.size() > kMaxText) result.resize(kMaxText);
    from = at + replacement.size();
  }
  return result;
}
