#pragma once
// Direct writes into the 80 x 25 cells of the console: texts, attributes,
// scrolled rectangles and saved areas. Columns and rows are absolute screen
// positions counted from 1; nothing is ever written outside the screen.

#include <string>
#include <string_view>

#include "host/code_page.h"
#include "host/console.h"

// The attribute of every write of the screen layer and of the text output.
extern uint8_t currentAttribute;

// Writes text (at most 80 characters) at (column, row) in currentAttribute
// when that position lies on the screen, and puts the cursor just behind it:
// past column 80 on the next row, past row 25 on row 1. Characters that would
// fall beyond the last cell of the screen are not written.
void WriteAt(std::string_view text, int column, int row);
// Writes bytes of table text, in code page page, as WriteAt writes a text:
// one cell a character, so that a text of n bytes takes n cells; where
// characters of several bytes (UTF-8) leave cells over, blanks follow the
// last character. A character CP437 lacks is shown as itself.
void WriteTableText(std::string_view bytes, host::CodePage page, int column, int row);
// Rows 1-25 only: writes at column 1, cursor to column 1 of the next row
// (row 25 wraps to row 1).
void WriteRowText(const std::string& text, int row);
// Sets the attribute of count cells from (column, row) on to currentAttribute
// (characters unchanged) when that position lies on the screen.
void PaintAttribute(int column, int row, int count);

// Scrolls the rectangle up/down by lines, filling with blanks in
// currentAttribute; lines 0 (or as many as the rectangle has) clears it.
// Corners are clamped to the screen, x2 < x1 and y2 < y1 raised to x1, y1.
void ScrollUp(int x1, int y1, int x2, int y2, int lines);
void ScrollDown(int x1, int y1, int x2, int y2, int lines);
// The same over the full width (columns 1-80).
void ScrollRowsUp(int topRow, int bottomRow, int lines);
void ScrollRowsDown(int topRow, int bottomRow, int lines);
// Full rows topRow..bottomRow moved up (down) by lines, 1 to one less than
// the rows there are; the rows freed take lines rows of 80 cells from fill,
// top to bottom, instead of blanks.
void ScrollRowsUpFilled(int topRow, int bottomRow, int lines, const host::Cell* fill);
void ScrollRowsDownFilled(int topRow, int bottomRow, int lines, const host::Cell* fill);

// Number of cells SaveArea copies for the rectangle once both corners are
// clamped to the screen and x2 raised to x1 (0 when y2 < y1).
int AreaCells(int x1, int y1, int x2, int y2);
// Copies the cells of the rectangle into buffer (AreaCells cells), rows one
// after the other, and back.
void SaveArea(int x1, int y1, int x2, int y2, host::Cell* buffer);
void RestoreArea(int x1, int y1, int x2, int y2, const host::Cell* buffer);

// The cell at an absolute position, for readers such as the list screens;
// nullptr when the position is off the screen.
host::Cell* CellAt(int column, int row);
