#pragma once
// The one path by which a stored field value becomes the text that is shown,
// printed, copied, used in a formula or put into an index key.

#include <string>

#include "cards/short_text.h"

// The kind a field is shown as: C, D, L, M or N as given, any other letter C.
char DisplayKind(char kind);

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
FieldText FieldDisplayText(char kind, int field, int offset, int width, int displayWidth,
                           int decimals, int slot, bool withDateForm);

// FieldDisplayText with the field's own type, offset and decimals, its width
// as display width (80 for a memo field) and no date form. Empty when the slot
// has no table or the field number is not one of its fields.
FieldText SlotFieldText(int slot, int field);

// Rewrites a number text in fixed-point notation with decimals, right-aligned
// in displayWidth (a number that needs more room is written in full). A text
// that is blank is left as it is.
void ReformatNumber(FieldText& text, int displayWidth, int decimals);

// value in fixed-point notation with decimals (rounded half away from zero at
// 15 significant digits), right-aligned in width; a value that cannot be
// written in 80 characters (or is not a number) gives width asterisks.
FieldText FixedNumberText(double value, int width, int decimals);

// The nesting guard's message when formula fields nest too deeply.
inline constexpr const char* kNestingMessage = "Stack vol: Formule te diep genest.";
