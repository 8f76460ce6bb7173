// The running sums of the numeric items of a printer profile's footer.

#include <charconv>

#include "cards/card_text.h"
#include "cards/field_text.h"
#include "config/output_layout.h"

namespace {

// A decimal number with "." as its point: sign, digits, fraction, exponent,
// nothing else. Anything that is not such a number counts as 0.
double DecimalValue(std::string_view text) {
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
    totals.entries.push_back(TotalEntry{0, item.fieldNumber, item.slot});
  }
  totals.count = static_cast<int>(totals.entries.size());
}

void AddCardToTotals(ColumnTotals& totals) {
  for (TotalEntry& entry : totals.entries) {
    FieldText text = SlotFieldText(entry.slot, entry.fieldNumber);
    entry.sum += DecimalValue(TrimmedBelow33(text.view()));
  }
}

void FreeTotals(ColumnTotals& totals) {
  totals.entries.clear();
  totals.count = 0;
}
