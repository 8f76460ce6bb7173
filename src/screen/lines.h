#pragma once
// Lines and frames of box-drawing characters, in currentAttribute.

extern bool doubleFrame;  // OpenWindow draws a double frame while set

// "─" (196) / "═" (205) from x1 to x2 on row (x1 at least 1, x2 at most 80,
// x2 raised to x1).
void HorizontalLine(int x1, int row, int x2);
void DoubleHorizontalLine(int x1, int row, int x2);
// "│" (179) / "║" (186) from y1 to y2 in column (y2 raised to y1, at most 25
// cells); nothing when the column is off the screen.
void VerticalLine(int column, int y1, int y2);
void DoubleVerticalLine(int column, int y1, int y2);
// Corners and lines on the border of the rectangle.
void DrawFrame(int x1, int y1, int x2, int y2);
void DrawDoubleFrame(int x1, int y1, int x2, int y2);
// Single frame in frameColour, inside cleared in highColour.
void DrawBox(int x1, int y1, int x2, int y2);
