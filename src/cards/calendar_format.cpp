// Writing and reading date texts through the "%" format language (see
// cards/calendar.h for the directives).

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>

#include "cards/calendar.h"

namespace {

constexpr std::size_t kMaxFormat = 40;
constexpr int kMaxWidth = 80;

// One "%" directive as it stands in a format text.
struct Directive {
  bool rightAligned = false;  // the "-" sign
  bool hasWidth = false;      // a width above 0 was written ("%0d" has none)
  int width = 0;
  char letter = 0;
  std::string text;  // the directive from "%" up to, not including, its letter
  int length = 0;    // its characters without the sign, letter included
};

// Reads the directive that starts at format[i] ("%"); i ends after it. When
// the format ends inside the directive its last character is the letter.
Directive ReadDirective(std::string_view format, std::size_t& i) {
  Directive d;
  std::size_t start = i;
  ++i;
  bool signed_ = false;
  if (i < format.size() && (format[i] == '+' || format[i] == '-')) {
    d.rightAligned = format[i] == '-';
    signed_ = true;
    ++i;
  }
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
    d.width = d.width * 10 + (format[i] - '0');
    if (d.width > kMaxWidth) d.width = kMaxWidth;
    ++i;
  }
  d.hasWidth = d.width > 0;
  if (i < format.size()) {
    d.letter = format[i];
    d.text = std::string(format.substr(start, i - start));
    ++i;
  } else {
    d.letter = format.back();
    d.text = std::string(format.substr(start, format.size() - 1 - start));
  }
  d.length = static_cast<int>(i - start) - (signed_ ? 1 : 0);
  return d;
}

// Appends text fitted to the directive's width (0 leaves it as it is): a
// name or a year.
void AppendFitted(FieldText& out, std::string_view text, const DatePiece& d) {
  std::size_t w = static_cast<std::size_t>(d.width);
  if (w == 0 || text.size() == w) {
    out.append(text);
  } else if (text.size() > w) {
    out.append(d.rightAligned ? text.substr(text.size() - w) : text.substr(0, w));
  } else if (d.rightAligned) {
    out.resize(out.size() + (w - text.size()));
    out.append(text);
  } else {
    out.append(text);
    out.resize(out.size() + (w - text.size()));
  }
}

// A number in decimal with leading zeros up to width (a minus sign first),
// written backwards from the end of buffer; answers where it begins.
char* ZeroFilled(int64_t value, int width, char* end) {
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char* begin = end;
  do {
    *--begin = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (width > 0) {
    const std::ptrdiff_t wanted = width - (negative ? 1 : 0);
    while (end - begin < wanted) *--begin = '0';
  }
  if (negative) *--begin = '-';
  return begin;
}

void AppendZeroFilled(FieldText& out, int64_t value, const DatePiece& d, bool fitted) {
  char buffer[kMaxWidth + 24];
  char* end = buffer + sizeof buffer;
  const char* begin;
  if (value >= 0 && value < 10000 && d.width <= 4) {
    // A day, a month or a year: its digits straight from a table of pairs,
    // zeros in front up to the width, as ZeroFilled writes them.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const int digits = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4;
    const int length = std::max(digits, d.width);
    char* p = end - 4;
    std::memcpy(p, kPairs + 2 * (value / 100), 2);
    std::memcpy(p + 2, kPairs + 2 * (value % 100), 2);
    begin = end - length;
  } else {
    begin = ZeroFilled(value, d.width, end);
  }
  std::string_view text(begin, static_cast<std::size_t>(end - begin));
  if (fitted)
    AppendFitted(out, text, d);
  else
    out.append(text);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The piece as a decimal number: leading blanks, an optional sign, digits
// and nothing else; 0 when it is not such a number or does not fit.
int PieceNumber(const std::string& piece) {
  std::size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
  if (i == piece.size()) return 0;
  int64_t value = 0;
  for (; i < piece.size(); ++i) {
    if (!IsDigit(piece[i])) return 0;
    value = value * 10 + (piece[i] - '0');
    if (value > 2147483647) return 0;
  }
  return static_cast<int>(negative ? -value : value);
}

// True when word stands in text from position p (0-based) on.
bool StandsAt(const std::string& text, std::size_t p, const std::string& word) {
  return p <= text.size() && text.size() - p >= word.size() &&
         text.compare(p, word.size(), word) == 0;
}

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

namespace {

// Reads format (its first 40 characters) piece by piece: a run of ordinary
// characters, or a directive (one with a letter without a meaning becomes
// the text of its directive without the letter). take gets each piece and
// answers whether more are wanted.
template <typename Take>
void ReadPieces(const std::string& formatText, Take take) {
  const std::string_view format = std::string_view(formatText).substr(0, kMaxFormat);
  std::size_t i = 0;
  while (i < format.size()) {
    DatePiece piece;
    if (format[i] != '%') {
      std::size_t start = i;
      while (i < format.size() && format[i] != '%') ++i;
      piece.text = std::string(format.substr(start, i - start));
    } else {
      Directive d = ReadDirective(format, i);
      piece.letter = d.letter;
      piece.rightAligned = d.rightAligned;
      piece.width = d.width;
      if (std::string_view("dmwyDM").find(d.letter) == std::string_view::npos) {
        piece.letter = 0;
        piece.text = std::move(d.text);
      }
    }
    if (!take(std::move(piece))) return;
  }
}

// Writes one piece for day number n with its date.
void AppendPiece(FieldText& out, const DatePiece& d, int32_t n, const CalendarDate& date) {
  switch (d.letter) {
    case 'd':
      AppendZeroFilled(out, date.day, d, false);
      break;
    case 'm':
      AppendZeroFilled(out, date.month, d, false);
      break;
    case 'w':
      AppendZeroFilled(out, WeekNumber(n), d, false);
      break;
    case 'y':
      AppendZeroFilled(out, date.year, d, true);
      break;
    case 'D':
      AppendFitted(out, dayNames[Weekday(n)], d);
      break;
    case 'M':
      AppendFitted(out, monthNames[date.month], d);
      break;
    default:
      out.append(d.text);
      break;
  }
}

// The pieces are written one after the other until the text holds 40
// characters; the text is then cut to 40, and a blank date gives blanks.
void EndDateText(FieldText& out, int32_t n) {
  if (out.size() > kMaxFormat) out.resize(kMaxFormat);
  if (n == -1) {
    std::size_t length = out.size();
    out.clear();
    out.resize(length);
  }
}

}  // namespace

DateFormat CompileDateFormat(const std::string& format) {
  DateFormat compiled;
  ReadPieces(format, [&](DatePiece&& piece) {
    compiled.pieces.push_back(std::move(piece));
    return true;
  });
  return compiled;
}

void FormatDate(int32_t n, const DateFormat& format, FieldText& out) {
  FormatDate(n, DateOfDayNumber(n), format, out);
}

void FormatDate(int32_t n, const CalendarDate& date, const DateFormat& format, FieldText& out) {
  out.clear();
  for (const DatePiece& d : format.pieces) {
    if (out.size() >= kMaxFormat) break;
    AppendPiece(out, d, n, date);
  }
  EndDateText(out, n);
}

// Written while the format is read, without keeping its pieces.
std::string FormatDate(int32_t n, const std::string& format) {
  const CalendarDate date = DateOfDayNumber(n);
  FieldText out;
  ReadPieces(format, [&](DatePiece&& piece) {
    AppendPiece(out, piece, n, date);
    return out.size() < kMaxFormat;
  });
  EndDateText(out, n);
  return out.str();
}

int32_t ParseDate(const std::string& text, const std::string& formatText) {
  const std::string format = formatText.substr(0, kMaxFormat);
  // Parts the text does not give come from today. The clock is read only
  // when one is missing or a short year needs its century.
  CalendarDate today;
  bool haveToday = false;
  auto Today = [&]() -> const CalendarDate& {
    if (!haveToday) today = DateOfDayNumber(TodayDayNumber());
    haveToday = true;
    return today;
  };
  int year = 0, month = 0, day = 0;
  bool haveYear = false, haveMonth = false, haveDay = false;
  std::size_t p = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      ++i;
      ++p;
      continue;
    }
    Directive d = ReadDirective(format, i);
    std::string piece;
    bool takesPiece =
        d.letter == 'd' || d.letter == 'm' || d.letter == 'y' || d.letter == 'D' || d.letter == 'M';
    if (takesPiece) {
      if (d.hasWidth) {
        if (p < text.size()) piece = text.substr(p, static_cast<std::size_t>(d.width));
        p += static_cast<std::size_t>(d.width);
      } else {
        std::size_t start = p;
        while (p < text.size() && IsDigit(text[p])) ++p;
        if (start < text.size()) piece = text.substr(start, p - start);
      }
    }
    switch (d.letter) {
      case 'd':
        day = PieceNumber(piece);
        haveDay = true;
        break;
      case 'm':
        month = PieceNumber(piece);
        haveMonth = true;
        break;
      case 'y':
        year = PieceNumber(piece);
        if (d.hasWidth && d.width == 2) year += (Today().year / 100) * 100;
        if (d.hasWidth && d.width == 3) year += (Today().year / 1000) * 1000;
        haveYear = true;
        break;
      case 'D':
        if (!d.hasWidth) {
          for (const char* name : dayNames) {
            if (StandsAt(text, p, name)) {
              p += std::string(name).size();
              break;
            }
          }
        }
        break;
      case 'M':
        if (!d.hasWidth) {
          for (int m = 1; m <= 12; ++m) {
            if (StandsAt(text, p, monthNames[m])) {
              p += std::string(monthNames[m]).size();
              month = m;
              haveMonth = true;
              break;
            }
          }
        } else {
          std::string wanted = Trimmed(piece);
          month = 13;
          haveMonth = true;
          for (int m = 1; m <= 12; ++m) {
            if (std::string(monthNames[m]).compare(0, wanted.size(), wanted) == 0) {
              month = m;
              break;
            }
          }
        }
        break;
      case 'w':
        break;
      default:
        p += static_cast<std::size_t>(d.length);
        break;
    }
  }
  if (!haveYear) year = Today().year;
  if (!haveMonth) month = Today().month;
  if (!haveDay) day = Today().day;
  int32_t n = DayNumber(year, month, day);
  if (n >= 0) {
    CalendarDate back = DateOfDayNumber(n);
    if (back.year == year && back.month == month && back.day == day) return n;
  }
  return Trimmed(text).empty() ? -1 : -2;
}
