#pragma once
// Output layouts: the items through which a card becomes plain text for the
// printer or the WP-Shell clipboard (rendered by cards/card_text.h). Two
// layouts belong to the clipboard; each printer profile has four more
// (config/printer_defs.h).
//
// Line forms (a header section has an even last digit, its item section the
// odd one after it):
//   70 / 72, 1n0 .. 1n6   count            count 0: the line is ignored;
//                                          above 75: "Veldnummer <count>
//                                          buiten bereik." and no layout
//   71 / 73, 1n1 .. 1n7   %1   NAME      ,slot   an item (name padded to 10)
//                         %3 width  %4 decimals (numbers), date form (dates)
//                         or lines (memos)  %5 align (yes/no)
//                         %6 leave out when empty (yes/no)
//                         %99 a line of the text before (raw, joined by CR LF)
//                         %199 a line of the text after (raw)
//                         %255 normalise the last item again
// Sections: 70/71 card clipboard layout, 72/73 list clipboard layout; in
// 110-137 the tens digit is the printer profile and the last digit the
// layout: 0/1 card, 2/3 line, 4/5 header, 6/7 footer (x8, x9 unused).

#include <string>

#include "layout/output_items.h"

extern OutputLayout cardClipboardLayout;  // sections 70/71
extern OutputLayout listClipboardLayout;  // sections 72/73

// A header line (count): frees the layout and creates it with room for count
// items. Writes the printer progress: " Inlezen printers" for the first
// header of a reading pass, "." behind it for every further one. Count 0
// leaves the layout as it was.
void StartOutputLayout(OutputLayout& layout, const std::string& line);
// An item line with its sub-number. Result false (the reader rejects the
// line) when the layout has no item array, or when the sub-number is not 1
// and no item exists yet.
bool OutputLine(OutputLayout& layout, int subNumber, const std::string& line);
// Frees the items and their texts and empties the record.
void FreeOutputLayout(OutputLayout& layout);
// The clean-up every item gets when it is added (and on sub-number 255).
void NormaliseOutputItem(OutputItem& item);

// The layout a section 70-73 or 110-137 addresses; nullptr for any other
// section (including 118, 119, 128, 129).
OutputLayout* OutputLayoutOfSection(int section);
// A data line of one of those sections: a header for an even last digit, an
// item line for an odd one. Result as OutputLine (headers are always taken).
bool OutputSectionLine(int section, int subNumber, const std::string& line);
