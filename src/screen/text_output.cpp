#include "screen/text_output.h"

#include <algorithm>

#include "host/console.h"
#include "screen/video.h"

namespace {

using host::kScreenColumns;
using host::kScreenRows;

int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;

// The cursor inside the window (screen positions); a cursor that was moved
// outside the window by a direct write continues at the window's nearest edge.
void CursorInWindow(int& column, int& row) {
  const host::Console& console = host::TheConsole();
  column = std::clamp(console.CursorColumn(), left, right);
  row = std::clamp(console.CursorRow(), top, bottom);
}

void LineFeed(int& row) {
  if (row < bottom) {
    ++row;
  } else {
    ScrollUp(left, top, right, bottom, 1);
  }
}

}  // namespace

void SetTextWindow(int x1, int y1, int x2, int y2) {
  x1 = std::clamp(x1, 1, kScreenColumns);
  x2 = std::clamp(x2, 1, kScreenColumns);
  y1 = std::clamp(y1, 1, kScreenRows);
  y2 = std::clamp(y2, 1, kScreenRows);
  if (x2 < x1 || y2 < y1) return;
  left = x1;
  top = y1;
  right = x2;
  bottom = y2;
  host::TheConsole().SetCursorPosition(left, top);
}

void FullTextWindow() {
  left = 1;
  top = 1;
  right = kScreenColumns;
  bottom = kScreenRows;
}

int TextWindowLeft() { return left; }
int TextWindowTop() { return top; }
int TextWindowRight() { return right; }
int TextWindowBottom() { return bottom; }

void TextWrite(const std::string& text) {
  host::Console& console = host::TheConsole();
  int column, row;
  CursorInWindow(column, row);
  for (char ch : text) {
    uint8_t c = static_cast<uint8_t>(ch);
    switch (c) {
      case 7:
        console.Bell();
        break;
      case 8:
        if (column > left) --column;
        break;
      case 10:
        LineFeed(row);
        break;
      case 13:
        column = left;
        break;
      default:
        *CellAt(column, row) = host::Cell{c, currentAttribute};
        if (++column > right) {
          column = left;
          LineFeed(row);
        }
    }
  }
  console.SetCursorPosition(column, row);
}

void TextWriteLine(const std::string& text) { TextWrite(text + "\r\n"); }

void TextGotoXY(int column, int row) {
  int x = left + column - 1;
  int y = top + row - 1;
  if (column < 1 || row < 1 || x > right || y > bottom) return;
  host::TheConsole().SetCursorPosition(x, y);
}

int TextWhereX() {
  int column, row;
  CursorInWindow(column, row);
  return column - left + 1;
}

int TextWhereY() {
  int column, row;
  CursorInWindow(column, row);
  return row - top + 1;
}

void ClearScreen() {
  ScrollUp(left, top, right, bottom, 0);
  host::TheConsole().SetCursorPosition(left, top);
}

void ClearToEndOfLine() {
  int column, row;
  CursorInWindow(column, row);
  for (int x = column; x <= right; ++x) *CellAt(x, row) = host::Cell{' ', currentAttribute};
  host::TheConsole().Changed();
}

void ConsoleBell() { host::TheConsole().Bell(); }
