#include "cards/field_text.h"

#include <cstdint>
#include <string>

#include "cards/calendar.h"
#include "cards/formula_fields.h"
#include "cards/memo_text.h"
#include "cards/table_slots.h"
#include "screen/message_box.h"
#include "screen/text_utils.h"
#include "table/table.h"

namespace {

constexpr int kMaxDisplayWidth = static_cast<int>(FieldText::kCapacity);

bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 33) return false;
  }
  return true;
}

// The format of a date form and width, read once, and whether it shows
// something of the day number beyond the date's parts (a weekday, a week).
struct FormOfDate {
  DateFormat format;
  bool usesDayNumber = false;
};

constexpr int kMaxForm = 12;

const FormOfDate& FormOf(int form, int width) {
  static FormOfDate forms[kMaxForm + 1][kMaxDisplayWidth + 1];
  FormOfDate& f = forms[form][width];
  if (f.format.pieces.empty()) {
    f.format = CompileDateFormat(DateFieldFormat(form, width));
    for (const DatePiece& piece : f.format.pieces)
      f.usesDayNumber |= piece.letter == 'D' || piece.letter == 'w';
  }
  return f;
}

}  // namespace

namespace field_text_steps {

// The stored date in text shown in its date form into text: DateFieldText
// of its day number, with the format of each date form and width read once,
// so that showing a date needs no heap text. The day number itself is worked
// out only when the form shows a weekday or a week: eight digits that make a
// date give its parts directly. A blank text, and a stored text that is no
// date, are left as they are.
void DateText(int form, int width, FieldText& text) {
  if (IsBlank(text.view())) return;
  CalendarDate date;
  const std::string_view stored = text.view();
  bool digits = stored.size() == 8;
  for (std::size_t i = 0; i < stored.size() && digits; ++i)
    digits = stored[i] >= '0' && stored[i] <= '9';
  if (digits && form >= 0 && form <= kMaxForm &&
      (form <= 2 || !FormOf(form, width).usesDayNumber)) {
    auto number = [&](std::size_t at, std::size_t n) {
      int value = 0;
      for (std::size_t i = at; i < at + n; ++i) value = value * 10 + (stored[i] - '0');
      return value;
    };
    date = CalendarDate{number(0, 4), number(4, 2), number(6, 2)};
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > DaysInMonth(date.year, date.month))
      return;
    if (form <= 2) {
      // "%2d-%2m-%4y" or "%2d-%2m-%-2y" (DateFieldFormat): the stored digits
      // as they stand, the year's last two for the short form.
      const char day[2] = {stored[6], stored[7]};
      const char month[2] = {stored[4], stored[5]};
      const char year[4] = {stored[0], stored[1], stored[2], stored[3]};
      const bool fullYear = width - form >= 10;
      text.clear();
      text.append(std::string_view(day, 2));
      text.append("-");
      text.append(std::string_view(month, 2));
      text.append("-");
      text.append(fullYear ? std::string_view(year, 4) : std::string_view(year + 2, 2));
      return;
    }
    // The day number is not shown; any number that is no blank date will do.
    FormatDate(0, date, FormOf(form, width).format, text);
    return;
  }
  const int32_t day = StoredDateDayNumber(stored, &date);
  if (day == -2) return;
  if (form < 0 || form > kMaxForm) {
    text = DateFieldText(day, form, width);
    return;
  }
  FormatDate(day, date, FormOf(form, width).format, text);
}

namespace {

// The stored text of a field in a slot's record (FieldTextIn), cut to the
// longest display text, into text.
void StoredText(FieldText& text, int slot, char kind, int offset, int width) {
  const std::string* record = tableSlots[slot].slotRecordBuffer;
  if (record == nullptr) return;
  const StoredFieldText stored = FieldTextIn(*record, kind, offset, width);
  text.assign(stored.held);
  if (stored.blanks != 0) text.resize(stored.held.size() + stored.blanks);
}

// Whether the nesting guard refuses a formula field now.
bool NestedTooDeep() { return FormulaNestingDepth() >= kMaxFormulaNesting; }

}  // namespace

bool FormulaText(FieldText& text, int field, char kind, int offset, int width, int displayWidth,
                 int decimals) {
  if (NestedTooDeep()) {
    ShowMessageWait(kNestingMessage);
    return false;
  }
  if (field >= 0 && field <= kMaxFormulaFields && formulaComputed[field])
    StoredText(text, kFormulaSlot, kind, offset, width);
  else
    text = ComputeFormulaField(field, kind, displayWidth, decimals);
  return true;
}

void MemoFirstLine(FieldText& text, int slot, int field, int displayWidth) {
  const int length = LoadMemoText(slot, field);
  int position = 0;
  text = NextMemoLine(position, length, displayWidth, false);
}

void ConvertedText(FieldText& text, char kind, int field, int offset, int width, int displayWidth,
                   int decimals, int slot, bool withDateForm) {
  if (slot == kFormulaSlot) {
    if (!FormulaText(text, field, kind, offset, width, displayWidth, decimals)) return;
  } else {
    StoredText(text, slot, kind, offset, width);
  }

  if (kind == 'D' && withDateForm) DateText(decimals, displayWidth, text);
  if (kind == 'M') MemoFirstLine(text, slot, field, displayWidth);

  if (kind == 'N' && displayWidth != width)
    ReformatNumber(text, displayWidth, decimals);
  else
    text.resize(displayWidth);
}

}  // namespace field_text_steps

DisplayValue SlotFieldValue(FieldText& text, int slot, int field) {
  const Table* table = SlotTable(slot);
  if (table == nullptr || field < 0 || field > table->fieldCount ||
      field >= static_cast<int>(table->fields.size())) {
    text.clear();
    return {text.view(), 0};
  }
  const FieldDef& def = table->fields[field];
  int displayWidth = def.type == 'M' ? kMaxDisplayWidth : def.width;
  return FieldDisplayValue(text, def.type, field, def.offset, def.width, displayWidth, def.decimals,
                           slot, false);
}

FieldText SlotFieldText(int slot, int field) {
  FieldText text;
  HoldDisplayValue(text, SlotFieldValue(text, slot, field));
  return text;
}

void ReformatNumber(FieldText& text, int displayWidth, int decimals) {
  if (IsBlank(text.view())) return;
  if (IsAsterisks(text.view())) {
    text = Asterisks(displayWidth);
    return;
  }
  double value = StrToRealDef(std::string(text.view()), 0);
  text = FixedNumberText(value, displayWidth, decimals);
}
