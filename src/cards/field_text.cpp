#include "cards/field_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// The stored text of a field in a slot's record, as GetFieldText gives it:
// the width bytes at offset (blanks where the record ends), and for kind L
// "Ja ", "Nee" or three blanks. Copied into text without a heap text.
void StoredText(FieldText& text, int slot, char kind, int offset, int width) {
  text.clear();
  const std::string* record = tableSlots[slot].slotRecordBuffer;
  if (record == nullptr) return;
  if (kind == 'L') {
    text = GetFieldText(*record, 'L', offset, width);
    return;
  }
  if (width > kMaxDisplayWidth) width = kMaxDisplayWidth;
  if (width <= 0) return;
  const int64_t end = int64_t(offset) + width;
  if (offset >= 0 && end <= static_cast<int64_t>(record->size())) {
    text.assign(std::string_view(record->data() + offset, static_cast<std::size_t>(width)));
    return;
  }
  // Partly outside the record: blanks there.
  text.resize(static_cast<std::size_t>(width));
  const int64_t from = std::max<int64_t>(offset, 0);
  const int64_t to = std::min<int64_t>(end, static_cast<int64_t>(record->size()));
  if (from < to) std::memcpy(&text[static_cast<std::size_t>(from - offset)], record->data() + from, to - from);
}

bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 33) return false;
  }
  return true;
}

// The display text of day number day (with its date) into text:
// DateFieldText, with the format of each date form and width read once, so
// that showing a date needs no heap text.
void DateText(int32_t day, const CalendarDate& date, int form, int width, FieldText& text) {
  constexpr int kMaxForm = 12;
  if (form < 0 || form > kMaxForm) {
    text = DateFieldText(day, form, width);
    return;
  }
  static DateFormat formats[kMaxForm + 1][kMaxDisplayWidth + 1];
  DateFormat& format = formats[form][width];
  if (format.pieces.empty()) format = CompileDateFormat(DateFieldFormat(form, width));
  FormatDate(day, date, format, text);
}

// Whether the nesting guard refuses formula field `field` now.
bool NestedTooDeep(int field) {
  return FormulaNestingDepth() >= kMaxFormulaNesting || FormulaFieldInProgress(field);
}

}  // namespace

char DisplayKind(char kind) {
  switch (kind) {
    case 'C':
    case 'D':
    case 'L':
    case 'M':
    case 'N':
      return kind;
    default:
      return 'C';
  }
}

FieldText FieldDisplayText(char kind, int field, int offset, int width, int displayWidth,
                           int decimals, int slot, bool withDateForm) {
  // Every way out returns this one text, so that it is made in the caller's
  // place and not copied there.
  FieldText text;
  kind = DisplayKind(kind);
  if (displayWidth > kMaxDisplayWidth) displayWidth = kMaxDisplayWidth;
  if (displayWidth < 0) displayWidth = 0;
  if (slot < 0 || slot >= kSlotCount) return text;

  if (slot == kFormulaSlot && NestedTooDeep(field)) {
    ShowMessageWait(kNestingMessage);
    return text;
  }

  bool computed = field >= 0 && field <= kMaxFormulaFields && formulaComputed[field];
  if (slot < kFormulaSlot || computed) {
    StoredText(text, slot, kind, offset, width);
  } else {
    text = ComputeFormulaField(field, kind, displayWidth, decimals);
  }

  if (kind == 'D' && withDateForm && !IsBlank(text.view())) {
    CalendarDate date;
    int32_t day = StoredDateDayNumber(text.view(), &date);
    // A stored text that is no date is shown as it is stored.
    if (day != -2) DateText(day, date, decimals, displayWidth, text);
  }

  if (kind == 'M') {
    int length = LoadMemoText(slot, field);
    int position = 0;
    text = NextMemoLine(position, length, displayWidth, false);
  }

  if (kind == 'N' && displayWidth != width) {
    ReformatNumber(text, displayWidth, decimals);
    return text;
  }
  text.resize(displayWidth);
  return text;
}

FieldText SlotFieldText(int slot, int field) {
  const Table* table = SlotTable(slot);
  if (table == nullptr || field < 0 || field > table->fieldCount ||
      field >= static_cast<int>(table->fields.size())) {
    return FieldText();
  }
  const FieldDef& def = table->fields[field];
  int displayWidth = def.type == 'M' ? kMaxDisplayWidth : def.width;
  return FieldDisplayText(def.type, field, def.offset, def.width, displayWidth, def.decimals, slot,
                          false);
}

void ReformatNumber(FieldText& text, int displayWidth, int decimals) {
  if (IsBlank(text.view())) return;
  double value = StrToRealDef(std::string(text.view()), 0);
  text = FixedNumberText(value, displayWidth, decimals);
}
