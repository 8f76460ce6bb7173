// The running sums of the numeric items of a printer profile's footer.

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "cards/card_text.h"
#include "cards/field_text.h"
#include "cards/table_slots.h"
#include "layout/output_items.h"
#include "table/table.h"

namespace {

// A number of at most 15 digits and at most 22 after the point, without an
// exponent, as the fields of a table hold them: its digits as a whole number
// and the power of ten below them are both exact doubles, so that one
// division, rounded as every division is, gives the double nearest to the
// decimal value, the one from_chars gives. False for any other text.
bool ExactValue(std::string_view text, double& value, int* digitCount = nullptr) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t digits = 0;
  // The digits from i on into digits (beyond 15 they wrap, and are refused
  // below); how many there were.
  auto run = [&] {
    const size_t start = i;
    for (; i < text.size() && static_cast<unsigned char>(text[i] - '0') <= 9; ++i)
      digits = digits * 10 + static_cast<uint64_t>(text[i] - '0');
    return static_cast<int>(i - start);
  };
  int count = run();
  int decimals = -1;  // digits after the point; -1 without a point
  if (i < text.size() && text[i] == '.') {
    ++i;
    decimals = run();
    count += decimals;
  }
  if (i != text.size() || count > 15) return false;
  if (decimals > 22) return false;
  if (digitCount != nullptr) *digitCount = count;
  double magnitude = static_cast<double>(digits);
  if (decimals > 0) magnitude /= kPowers[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

// A decimal number with "." as its point: sign, digits, fraction, exponent,
// nothing else. Anything that is not such a number counts as 0.
double DecimalValue(std::string_view text) {
  // Most values are plain decimals: read at once, the checks below being
  // theirs as well (a sign, digits with one point, at least one digit).
  int count = 0;
  if (double value; ExactValue(text, value, &count) && count > 0) return value;
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return 0;
  }
  if (i != text.size()) return 0;
  if (double value; ExactValue(text, value)) return value;
  size_t start = text[0] == '+' ? 1 : 0;  // from_chars takes no plus sign
  double value = 0;
  std::from_chars(text.data() + start, text.data() + text.size(), value);
  return value;
}

std::string_view TrimmedBelow33(std::string_view text) {
  while (!text.empty() && static_cast<uint8_t>(text.front()) < 33) text.remove_prefix(1);
  while (!text.empty() && static_cast<uint8_t>(text.back()) < 33) text.remove_suffix(1);
  return text;
}

}  // namespace

void StartTotals(ColumnTotals& totals, const OutputLayout& layout) {
  FreeTotals(totals);
  for (int i = 1; i <= layout.items.count; ++i) {
    const OutputItem& item = layout.items[i];
    if (item.kind != 'N') continue;
    totals.entries.push_back(
        TotalEntry{0, item.fieldNumber, item.slot, SlotFieldPlan(item.slot, item.fieldNumber)});
  }
  totals.count = static_cast<int>(totals.entries.size());
}

// A value held as asterisks is a number too wide to be written: a sum that
// takes it in cannot be written either, so the sum becomes NaN from then on,
// which is printed as asterisks, rather than count it as 0.
void AddCardToTotals(ColumnTotals& totals) {
  for (TotalEntry& entry : totals.entries) {
    // The value as the record holds it (a number is shown at its own
    // width); the blanks after it count for nothing.
    FieldText text;
    const std::string_view value = TrimmedBelow33(PlannedDisplayValue(text, entry.plan).held);
    if (!value.empty() && value.front() == '*' && IsAsterisks(value))
      entry.sum = std::numeric_limits<double>::quiet_NaN();
    else
      entry.sum += DecimalValue(value);
  }
}

void FreeTotals(ColumnTotals& totals) {
  totals.entries.clear();
  totals.count = 0;
}
