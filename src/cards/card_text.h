#pragma once
// A card as plain text through an output layout (config/output_layout.h),
// for the printer output or the WP-Shell clipboard. For each item: its text
// before, the value in its width, its text after; items are kept in columns
// by filling with blanks, memo items keep a fixed number of lines, and an
// item left out when empty still moves the position by its texts and width,
// so that a label keeps its number of lines.
//
// Texts before and after may hold CR LF and control-D codes: character 4
// followed by one character, replaced when written (SubstituteCodes):
//   0 pageNumber   1 dd-mm-yy   2 dd-mm-yyyy   3 "24 oktober 1990"
//   4 weekday name   5 hh:mm   6 hh:mm:ss   9 the network user name
//   any other character: nothing

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/field_text.h"
#include "cards/short_text.h"

struct OutputLayout;
struct TextFile;
class PreparedLayout;

// The page counter of the texts' control-D 0: 1 at program start; set to 1
// (printing) or 0 (clipboard list) when a run starts and counted up by it.
extern int16_t pageNumber;

// The running sums of the numeric items of a layout (a printer profile's
// footer), in item order.
struct TotalEntry {
  double sum = 0;
  uint8_t fieldNumber = 0;
  uint8_t slot = 0;
  // How the field's value is read (SlotFieldPlan), worked out when the
  // sums start: the slot keeps its table while they run.
  DisplayPlan plan;
};
struct ColumnTotals {
  int count = 0;
  std::vector<TotalEntry> entries;
};

// Renders the current card through layout into the printer output file.
// With useTotals the numeric items show the sums of totals instead of the
// card's values. Result: the number of line ends written. A failed write
// ends the card: nothing more is sent for it.
int PrintCardText(const OutputLayout& layout, const ColumnTotals& totals, TextFile& output,
                  bool useTotals);
// The same through a layout prepared beforehand (cards/card_text_layout.h),
// for printing many cards through it.
int PrintCardText(const PreparedLayout& layout, const ColumnTotals& totals, TextFile& output,
                  bool useTotals);
// Renders the current card through layout onto the end of the clipboard.
void CopyCardToClipboard(const OutputLayout& layout);

// The value of item i (from 1) of layout in the item's width: with useTotals
// and a numeric item that totals holds, its sum; otherwise the field's
// display text (dates in their date form).
FieldText OutputItemText(const OutputLayout& layout, const ColumnTotals& totals, int i,
                         bool useTotals);
// text with every control-D code replaced; no text gives the empty text.
// At most 255 characters.
std::string SubstituteCodes(const std::optional<std::string>& text);

// Makes one entry (sum 0) for each numeric item of layout, in item order.
void StartTotals(ColumnTotals& totals, const OutputLayout& layout);
// Adds the current card's value of each entry's field (text read as a
// decimal number with "."; blank or not such a number adds 0). A value held
// as asterisks, too wide to be written, makes the sum NaN, printed as
// asterisks.
void AddCardToTotals(ColumnTotals& totals);
// Drops the entries.
void FreeTotals(ColumnTotals& totals);
