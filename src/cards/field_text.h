#pragma once
// The one path by which a stored field value becomes the text that is shown,
// printed, copied, used in a formula or put into an index key.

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

// The display text (at most 80 characters) of field `field` of slot `slot`,
// stored at offset with width bytes, shown as kind (C, D, L, M, N; any other
// letter counts as C) in displayWidth columns with decimals (numbers) or the
// date form (dates, used when withDateForm is set).
//   C: the stored text cut or padded; N: as stored when displayWidth equals
//   width, else rewritten by ReformatNumber; D: the stored YYYYMMDD, or with
//   withDateForm the date in its display form; L: "Ja ", "Nee" or blanks;
//   M: the first line of the memo.
// For slot 0 the caller has loaded the current record first. A formula field
// (slot 6) not yet computed for this card is computed here. Allocates nothing.
// It is inline: it runs for every value of every card, list line and
// printed card, and most values are their stored bytes as they stand
// (FieldDisplayValue, always inlined; the other steps are out of line).
inline FieldText FieldDisplayText(char kind, int field, int offset, int width, int displayWidth,
                                  int decimals, int slot, bool withDateForm);

// FieldDisplayText as held bytes followed by blanks. A value shown as it is
// stored (a C or L value, an N value at its own width, a D value without its
// date form) is a view of the slot's record, cut to displayWidth, so that it
// is not copied; any other is a view of text, which then holds it. The view
// of the record lasts until the slot's record changes.
struct DisplayValue {
  std::string_view held;
  std::size_t blanks = 0;
};
inline DisplayValue FieldDisplayValue(FieldText& text, char kind, int field, int offset, int width,
                                      int displayWidth, int decimals, int slot, bool withDateForm);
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
bool FormulaText(FieldText& text, int field, char kind, int offset, int width, int displayWidth,
                 int decimals);
// The stored date in text in its date form. A date and time
// (YYYYMMDDHHMMSS, kDateTimeWidth) shows the date in its form followed by a
// blank and HH:MM:SS, when width leaves room for both.
void DateText(int form, int width, FieldText& text);
// The date and time in text (kDateTimeWidth) so, as DateText shows it.
void DateTimeText(int form, int width, FieldText& text);
// The first line of a memo into text.
void MemoFirstLine(FieldText& text, int slot, int field, int displayWidth);

// The display text of a value that is not shown as it is stored (a formula
// field, a date in its form, a memo, a number at another width) into text;
// the arguments are those of FieldDisplayText, displayWidth within 0 to 80.
void ConvertedText(FieldText& text, char kind, int field, int offset, int width, int displayWidth,
                   int decimals, int slot, bool withDateForm);
}  // namespace field_text_steps

[[gnu::always_inline]] inline DisplayValue FieldDisplayValue(FieldText& text, char kind, int field,
                                                             int offset, int width,
                                                             int displayWidth, int decimals,
                                                             int slot, bool withDateForm) {
  kind = DisplayKind(kind);
  constexpr int kMaxWidth = static_cast<int>(FieldText::kCapacity);
  if (displayWidth > kMaxWidth) displayWidth = kMaxWidth;
  if (displayWidth < 0) displayWidth = 0;
  if (slot < 0 || slot >= kSlotCount) return {text.view(), 0};
  if (slot != kFormulaSlot &&
      (kind == 'C' || kind == 'L' || (kind == 'N' && displayWidth == width) ||
       (kind == 'D' && !withDateForm))) {
    // Shown as stored: the stored text cut or padded to displayWidth.
    const std::string* record = tableSlots[slot].slotRecordBuffer;
    std::string_view held;
    if (record != nullptr) held = FieldTextIn(*record, kind, offset, width).held;
    held = held.substr(0, static_cast<std::size_t>(displayWidth));
    return {held, static_cast<std::size_t>(displayWidth) - held.size()};
  }
  field_text_steps::ConvertedText(text, kind, field, offset, width, displayWidth, decimals, slot,
                                  withDateForm);
  return {text.view(), 0};
}

inline FieldText FieldDisplayText(char kind, int field, int offset, int width, int displayWidth,
                                  int decimals, int slot, bool withDateForm) {
  // Made in the caller's place and not copied there.
  FieldText text;
  HoldDisplayValue(text, FieldDisplayValue(text, kind, field, offset, width, displayWidth, decimals,
                                           slot, withDateForm));
  return text;
}
