#pragma once
// The progress box of the configuration reader: a box from column 1, row 8 to
// column 60, row 18, with one progress line a row from row 9 to row 17; after
// row 17 the inside scrolls up and new lines go on row 17.

#include <string>

extern int progressRow;  // row of the last progress line; 8 = none yet

// Draws the box and starts the lines at row 8.
void OpenProgressBox();
// Writes text at column 3 of the next row of the box (scrolling when full).
void ProgressLine(const std::string& text);
// Forgets the lines (row 8).
void ResetProgress();
