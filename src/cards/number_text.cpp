// Numbers written in fixed-point notation, as number fields and numeric
// formula fields show them, and read back from such a text.
//
// A number that cannot be written in 80 characters is shown as asterisks,
// which is also how a table holds a value too wide for its field. Such a
// text stays asterisks at every width it is rewritten for: a formula field
// computed for one width keeps them in its record, and read back as a
// number they would be 0.
//
// Rounding: the value is first taken at 15 significant digits (so that 1.005,
// held in binary as 1.00499999..., counts as 1.005), then rounded half away
// from zero to the decimals asked for: 2.5 gives 3, -0.125 with 2 decimals
// gives -0.13.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "cards/field_text.h"
#include "screen/text_utils.h"

namespace {

constexpr int kSignificant = 15;
constexpr int kMaxText = static_cast<int>(FieldText::kCapacity);
// The characters StrToRealDef reads of a text.
constexpr size_t kReadLength = 40;

}  // namespace

double NumberTextValue(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 33) text.remove_prefix(1);
  if (text.size() <= kReadLength) return StrToRealDef(std::string(text), 0);
  // Longer than that reading takes: a number written out in full, read as a
  // whole by the same rule (a comma counts as the point, characters that are
  // no digit at its end are dropped).
  std::string number(text);
  std::replace(number.begin(), number.end(), ',', '.');
  while (!number.empty() && (number.back() < '0' || number.back() > '9')) number.pop_back();
  double value = 0;
  const char* const end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  return error == std::errc() && stop == end ? value : 0;
}

FieldText Asterisks(int width) {
  FieldText text;
  text.resize(width < 1 ? 1 : width, '*');
  return text;
}

bool IsAsterisks(std::string_view text) {
  bool any = false;
  for (char c : text) {
    if (c == '*')
      any = true;
    else if (static_cast<unsigned char>(c) >= 33)
      return false;
  }
  return any;
}

FieldText FixedNumberText(double value, int width, int decimals) {
  if (width > kMaxText) width = kMaxText;
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value) || decimals > kMaxText) return Asterisks(width);

  // digits[0..14] with the decimal point after digit exponent + 1.
  // As printf's "%.14e" writes it (to_chars is defined to give the same
  // text), without the work of a format string.
  char scientific[40];
  char* const end = std::to_chars(scientific, scientific + sizeof scientific - 1, std::fabs(value),
                                  std::chars_format::scientific, kSignificant - 1)
                        .ptr;
  *end = '\0';
  char digits[kSignificant + 1];
  digits[0] = scientific[0];
  for (int i = 1; i < kSignificant; ++i) digits[i] = scientific[i + 1];
  int exponent = std::atoi(scientific + kSignificant + 2);
  if (value == 0) exponent = 0;

  // Round at the first digit that is not written.
  int kept = exponent + 1 + decimals;
  bool zero = false;
  if (kept < 0) {
    zero = true;
  } else if (kept < kSignificant) {
    bool up = digits[kept] >= '5';
    for (int i = kept; i < kSignificant; ++i) digits[i] = '0';
    if (up) {
      int i = kept - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        // 9.99 -> 10.0: one digit more in front.
        for (int j = kSignificant - 1; j > 0; --j) digits[j] = digits[j - 1];
        digits[0] = '1';
        ++exponent;
      }
    }
    if (kept == 0 && !up) zero = true;
  }
  if (zero) {
    for (char& d : digits) d = '0';
    exponent = 0;
  }
  bool allZero = true;
  for (int i = 0; i < kSignificant; ++i) allZero = allZero && digits[i] == '0';
  bool negative = value < 0 && !allZero;

  // digit k of the value (k = 0 is the first digit before the point when
  // exponent >= 0); 0 outside the 15 held.
  auto digitAt = [&](int k) -> char { return (k >= 0 && k < kSignificant) ? digits[k] : '0'; };
  int integerDigits = exponent >= 0 ? exponent + 1 : 1;
  int length = (negative ? 1 : 0) + integerDigits + (decimals > 0 ? decimals + 1 : 0);
  if (length > kMaxText) return Asterisks(width);

  FieldText text;
  if (length < width) text.resize(width - length);  // right-aligned
  if (negative) text.push_back('-');
  if (exponent >= 0) {
    for (int k = 0; k <= exponent; ++k) text.push_back(digitAt(k));
  } else {
    text.push_back('0');
  }
  if (decimals > 0) {
    text.push_back('.');
    for (int k = 1; k <= decimals; ++k) text.push_back(digitAt(exponent + k));
  }
  return text;
}
