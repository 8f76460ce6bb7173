#pragma once
// Line-oriented text output at the cursor inside the current text window:
// the whole screen, except while the message box is open. Positions given to
// and returned by these operations are relative to the window (from 1); with
// the whole-screen window they are screen positions. Output is in
// currentAttribute; CR goes to the start of the line, LF to the next line,
// BS one to the left, BEL (7) sounds the console bell; other characters are
// written (0 and 255 show as blanks). Output wraps at the right edge and
// scrolls the window up at its bottom.

#include <string>

// Makes (x1, y1)-(x2, y2) the text window (clamped to the screen; nothing
// when the corners are crossed) and puts the cursor at its top-left.
void SetTextWindow(int x1, int y1, int x2, int y2);
// The whole screen becomes the text window again (the cursor stays).
void FullTextWindow();
// The current text window in screen positions.
int TextWindowLeft();
int TextWindowTop();
int TextWindowRight();
int TextWindowBottom();

void TextWrite(const std::string& text);
// TextWrite, then CR LF.
void TextWriteLine(const std::string& text = std::string());
// Cursor to (column, row) of the window; ignored when outside it.
void TextGotoXY(int column, int row);
int TextWhereX();
int TextWhereY();
// Clears the window in currentAttribute, cursor to its top-left.
void ClearScreen();
// Clears from the cursor to the right edge of the window.
void ClearToEndOfLine();
// Sounds the console bell (character 7 written to the console).
void ConsoleBell();
