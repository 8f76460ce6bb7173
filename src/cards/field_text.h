#pragma once
// The one path by which a stored field value becomes the text that is shown,
// printed, copied, used in a formula or put into an index key.

#include <cstdint>
#include <string>
#include <string_view>

#include "cards/short_text.h"
#include "cards/table_slots.h"
#include "table/table.h"

// The kind a field is shown as: C, D, L, M or N as given, any other letter C.
inline char DisplayKind(char kind) {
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

// A field of a slot and the way it is shown: the arguments of the display
// text below.
struct ShownField {
  char kind = 'C';            // shown as C, D, L, M or N; any other letter counts as C
  int field = 0;              // its number in the slot's table
  int offset = 0;             // where it is stored in the record
  int width = 0;              // its stored width
  int displayWidth = 0;       // the columns it is shown in (cut to 0 to 80)
  int decimals = 0;           // a number's decimals, a date's form
  int slot = 0;               // the table slot
  bool withDateForm = false;  // a date in its form rather than as stored
};

// How a list column or an output item (a layout record with the field's
// kind, number, offset and width, its own width, decimals and slot) shows
// its field: in its own width, a date in its form.
template <typename Column>
ShownField ShownColumn(const Column& column) {
  return {.kind = column.kind,
          .field = column.fieldNumber,
          .offset = column.recordOffset,
          .width = column.recordWidth,
          .displayWidth = column.width,
          .decimals = column.decimals,
          .slot = column.slot,
          .withDateForm = true};
}

// The display text (at most 80 characters) of a field as shown.
//   C: the stored text cut or padded; N: as stored when displayWidth equals
//   width, else rewritten by ReformatNumber; D: the stored YYYYMMDD, or with
//   withDateForm the date in its display form; L: "Ja ", "Nee" or blanks;
//   M: the first line of the memo.
// For slot 0 the caller has loaded the current record first. A formula field
// (slot 6) not yet computed for this card is computed here. Allocates nothing.
// It is inline: it runs for every value of every card, list line and
// printed card, and most values are their stored bytes as they stand
// (FieldDisplayValue, always inlined; the other steps are out of line).
inline FieldText FieldDisplayText(ShownField shown);

// FieldDisplayText as held bytes followed by blanks. A value shown as it is
// stored (a C or L value, an N value at its own width, a D value without its
// date form) is a view of the slot's record, cut to displayWidth, so that it
// is not copied; any other is a view of text, which then holds it. The view
// of the record lasts until the slot's record changes.
struct DisplayValue {
  std::string_view held;
  std::size_t blanks = 0;
};
inline DisplayValue FieldDisplayValue(FieldText& text, ShownField shown);

// FieldDisplayValue in two steps, for a column that shows the same field
// of card after card: what depends only on how the field is shown (its kind
// and display width put within their bounds, and whether its values are
// views of the record) is worked out once, and each card's value then
// takes only the steps that depend on the record.
struct DisplayPlan {
  enum Way : uint8_t {
    kNone,       // a slot that does not exist: the text as given
    kAsStored,   // a view of the slot's record
    kConverted,  // made in the text (field_text_steps::ConvertedText)
    // A date of eight characters in a short form (0 to 2): made in the
    // text from the record's digits when they are a date's, else as
    // kConverted.
    kShortDate,
  };
  ShownField shown;
  Way way = kNone;
};
inline DisplayPlan PlanDisplay(ShownField shown);
// The value of the current record (as FieldDisplayValue) shown by plan.
inline DisplayValue PlannedDisplayValue(FieldText& text, const DisplayPlan& plan);
// Makes text the display text value stands for (value a view of text, or
// of a record).
inline void HoldDisplayValue(FieldText& text, DisplayValue value) {
  if (value.held.data() != text.data()) text.assign(value.held);
  text.resize(value.held.size() + value.blanks);
}

// FieldDisplayText with the field's own type, offset and decimals, its width
// as display width (80 for a memo field) and no date form. Empty when the slot
// has no table or the field number is not one of its fields.
FieldText SlotFieldText(int slot, int field);
// SlotFieldText as a display value (FieldDisplayValue): a view of the slot's
// record where the value is shown as stored, else of text, which holds it.
DisplayValue SlotFieldValue(FieldText& text, int slot, int field);
// How SlotFieldText shows the field (PlanDisplay), for showing it card after
// card while the slot keeps its table: kNone when the slot has no table or
// the field number is not one of its fields (the value then is empty).
DisplayPlan SlotFieldPlan(int slot, int field);

// Rewrites a number text in fixed-point notation with decimals, right-aligned
// in displayWidth (a number that needs more room is written in full). A text
// that is blank is left as it is; one of asterisks alone (blanks aside),
// the mark of a number too wide, becomes displayWidth asterisks.
void ReformatNumber(FieldText& text, int displayWidth, int decimals);

// The number a field's text holds, read as StrToRealDef reads it (0 when it
// holds none) but over the whole text: the blanks in front of a number
// right-aligned in a wide field, or a number written out in more than 40
// characters, do not take its digits out of the reading.
double NumberTextValue(std::string_view text);

// value in fixed-point notation with decimals (rounded half away from zero at
// 15 significant digits), right-aligned in width; a value that cannot be
// written in 80 characters (or is not a number) gives width asterisks.
FieldText FixedNumberText(double value, int width, int decimals);
// width asterisks (at least one, at most 80): a number too wide.
FieldText Asterisks(int width);
// Whether text holds asterisks and, besides them, only characters below 33.
bool IsAsterisks(std::string_view text);

// The nesting guard's message when formula fields nest too deeply.
inline constexpr const char* kNestingMessage = "Stack vol: Formule te diep genest.";

// The steps of FieldDisplayText that only some values take.
namespace field_text_steps {
// A formula field's text (computed now, or as computed for this card) into
// text; false, after the message, when the nesting guard refuses it.
bool FormulaText(FieldText& text, const ShownField& shown);
// The stored date in text in its date form. A date and time
// (YYYYMMDDHHMMSS, kDateTimeWidth) shows the date in its form followed by a
// blank and HH:MM:SS, when width leaves room for both.
void DateText(int form, int width, FieldText& text);
// The eight characters at stored shown in date form 0, 1 or 2 in width as
// DateText shows them, into text: false, text untouched, when they are not
// the digits of a date (DateText then shows them as they are or as a date
// of another kind).
bool ShortFormDate(const char* stored, int form, int width, FieldText& text);
// The date and time in text (kDateTimeWidth) so, as DateText shows it.
void DateTimeText(int form, int width, FieldText& text);
// The first line of a memo into text.
void MemoFirstLine(FieldText& text, int slot, int field, int displayWidth);

// The display text of a value that is not shown as it is stored (a formula
// field, a date in its form, a memo, a number at another width) into text;
// shown as for FieldDisplayText, its displayWidth within 0 to 80.
void ConvertedText(FieldText& text, const ShownField& shown);
}  // namespace field_text_steps

[[gnu::always_inline]] inline DisplayPlan PlanDisplay(ShownField shown) {
  shown.kind = DisplayKind(shown.kind);
  constexpr int kMaxWidth = static_cast<int>(FieldText::kCapacity);
  if (shown.displayWidth > kMaxWidth) shown.displayWidth = kMaxWidth;
  if (shown.displayWidth < 0) shown.displayWidth = 0;
  DisplayPlan plan{.shown = shown};
  if (shown.slot < 0 || shown.slot >= kSlotCount) return plan;
  const char kind = shown.kind;
  plan.way = shown.slot != kFormulaSlot && (kind == 'C' || kind == 'L' ||
                                            (kind == 'N' && shown.displayWidth == shown.width) ||
                                            (kind == 'D' && !shown.withDateForm))
                 ? DisplayPlan::kAsStored
                 : DisplayPlan::kConverted;
  if (plan.way == DisplayPlan::kConverted && shown.slot != kFormulaSlot && kind == 'D' &&
      shown.width == 8 && shown.decimals >= 0 && shown.decimals <= 2)
    plan.way = DisplayPlan::kShortDate;
  return plan;
}

[[gnu::always_inline]] inline DisplayValue PlannedDisplayValue(FieldText& text,
                                                               const DisplayPlan& plan) {
  const ShownField& shown = plan.shown;
  if (plan.way == DisplayPlan::kAsStored) {
    // Shown as stored: the stored text cut or padded to displayWidth.
    const std::string* record = tableSlots[shown.slot].slotRecordBuffer;
    std::string_view held;
    if (record != nullptr) held = FieldTextIn(*record, shown.kind, shown.offset, shown.width).held;
    held = held.substr(0, static_cast<std::size_t>(shown.displayWidth));
    return {held, static_cast<std::size_t>(shown.displayWidth) - held.size()};
  }
  if (plan.way == DisplayPlan::kShortDate) {
    const std::string* record = tableSlots[shown.slot].slotRecordBuffer;
    if (record != nullptr && shown.offset >= 0 &&
        static_cast<std::size_t>(shown.offset) + 8 <= record->size() &&
        field_text_steps::ShortFormDate(record->data() + shown.offset, shown.decimals,
                                        shown.displayWidth, text)) {
      text.resize(static_cast<std::size_t>(shown.displayWidth));
      return {text.view(), 0};
    }
  }
  if (plan.way != DisplayPlan::kNone) field_text_steps::ConvertedText(text, shown);
  return {text.view(), 0};
}

[[gnu::always_inline]] inline DisplayValue FieldDisplayValue(FieldText& text, ShownField shown) {
  return PlannedDisplayValue(text, PlanDisplay(shown));
}

inline FieldText FieldDisplayText(ShownField shown) {
  // Made in the caller's place and not copied there.
  FieldText text;
  HoldDisplayValue(text, FieldDisplayValue(text, shown));
  return text;
}
