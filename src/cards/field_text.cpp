#include "cards/field_text.h"

#include <bit>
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

// Whether the eight characters at text are all digits: in each byte the
// high half is 3, and adding 6 to the low half does not carry into it.
bool EightDigits(const char* text) {
  constexpr uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0ULL;
  constexpr uint64_t kThrees = 0x3030303030303030ULL;
  constexpr uint64_t kSixes = 0x0606060606060606ULL;
  uint64_t word;
  std::memcpy(&word, text, 8);
  return (word & kHighHalves) == kThrees && ((word + kSixes) & kHighHalves) == kThrees;
}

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

// The eight digits "yyyymmdd" of text (a stored date) in text in the form
// "%2d-%2m-%-2y", or with fullYear "%2d-%2m-%4y" (DateFieldFormat): the
// stored digits as they stand. They are moved into place within one word
// and written with one store: characters written one by one and read back
// as a word at once make the read wait until they have all been written.
void ShortDate(bool fullYear, const char* digits, FieldText& text) {
  static_assert(std::endian::native == std::endian::little, "the first character is the low byte");
  uint64_t stored;
  std::memcpy(&stored, digits, 8);
  auto pair = [&](int at) { return (stored >> (8 * at)) & 0xFFFF; };  // characters at, at + 1
  constexpr uint64_t kDashes = (uint64_t{'-'} << 16) | (uint64_t{'-'} << 40);
  const uint64_t shown = pair(6) | pair(4) << 24 | pair(fullYear ? 0 : 2) << 48 | kDashes;
  char chars[10];
  std::memcpy(chars, &shown, 8);
  std::memcpy(chars + 8, digits + 2, 2);  // the year's last two, after its first two
  text.assign(std::string_view(chars, fullYear ? 10 : 8));
}

// The date that eight digits (yyyymmdd) name, when they name one.
bool DateOfDigits(const char* digits, CalendarDate& date) {
  auto number = [&](int at, int n) {
    int value = 0;
    for (int i = at; i < at + n; ++i) value = value * 10 + (digits[i] - '0');
    return value;
  };
  date = CalendarDate{number(0, 4), number(4, 2), number(6, 2)};
  return date.year >= 1 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= DaysInMonth(date.year, date.month);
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
  if (text.size() == kDateTimeWidth) {
    DateTimeText(form, width, text);
    return;
  }
  const std::string_view stored = text.view();
  const bool digits = stored.size() == 8 && EightDigits(stored.data());
  if (!digits && IsBlank(stored)) return;
  CalendarDate date;
  if (digits && form >= 0 && form <= 2) {
    ShortFormDate(stored.data(), form, width, text);
    return;
  }
  if (digits && form > 2 && form <= kMaxForm && !FormOf(form, width).usesDayNumber) {
    if (!DateOfDigits(stored.data(), date)) return;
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

bool ShortFormDate(const char* stored, int form, int width, FieldText& text) {
  CalendarDate date;
  if (!EightDigits(stored) || !DateOfDigits(stored, date)) return false;
  ShortDate(width - form >= 10, stored, text);
  return true;
}

void DateTimeText(int form, int width, FieldText& text) {
  const std::string time(text.view().substr(8));
  const bool withTime = width - kShownTimeWidth >= 8 && !IsBlank(text.view());
  const int dateWidth = withTime ? width - kShownTimeWidth : width;
  text.resize(8);
  DateText(form, dateWidth, text);
  if (!withTime) return;
  text.resize(static_cast<std::size_t>(dateWidth));
  const char shown[] = {' ', time[0], time[1], ':', time[2], time[3], ':', time[4], time[5]};
  text.append(std::string_view(shown, sizeof shown));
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

bool FormulaText(FieldText& text, const ShownField& shown) {
  if (NestedTooDeep()) {
    ShowMessageWait(kNestingMessage);
    return false;
  }
  const int field = shown.field;
  if (field >= 0 && field <= kMaxFormulaFields && formulaComputed[field])
    StoredText(text, kFormulaSlot, shown.kind, shown.offset, shown.width);
  else
    text = ComputeFormulaField(field, shown.kind, shown.displayWidth, shown.decimals);
  return true;
}

void MemoFirstLine(FieldText& text, int slot, int field, int displayWidth) {
  const int length = LoadMemoText(slot, field);
  int position = 0;
  text = NextMemoLine(position, length, displayWidth, false);
}

void ConvertedText(FieldText& text, const ShownField& shown) {
  const char kind = shown.kind;
  if (shown.slot == kFormulaSlot) {
    if (!FormulaText(text, shown)) return;
  } else {
    StoredText(text, shown.slot, kind, shown.offset, shown.width);
  }

  if (kind == 'D' && shown.withDateForm) DateText(shown.decimals, shown.displayWidth, text);
  if (kind == 'M') MemoFirstLine(text, shown.slot, shown.field, shown.displayWidth);

  if (kind == 'N' && shown.displayWidth != shown.width)
    ReformatNumber(text, shown.displayWidth, shown.decimals);
  else
    text.resize(shown.displayWidth);
}

}  // namespace field_text_steps

DisplayPlan SlotFieldPlan(int slot, int field) {
  const Table* table = SlotTable(slot);
  if (table == nullptr || field < 0 || field > table->fieldCount ||
      field >= static_cast<int>(table->fields.size()))
    return {};
  const FieldDef& def = table->fields[field];
  int displayWidth = def.type == 'M' ? kMaxDisplayWidth : def.width;
  return PlanDisplay({.kind = def.type,
                      .field = field,
                      .offset = def.offset,
                      .width = def.width,
                      .displayWidth = displayWidth,
                      .decimals = def.decimals,
                      .slot = slot});
}

DisplayValue SlotFieldValue(FieldText& text, int slot, int field) {
  const DisplayPlan plan = SlotFieldPlan(slot, field);
  if (plan.way == DisplayPlan::kNone) text.clear();
  return PlannedDisplayValue(text, plan);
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
  text = FixedNumberText(NumberTextValue(text.view()), displayWidth, decimals);
}
