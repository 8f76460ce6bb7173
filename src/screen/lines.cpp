#include "screen/lines.h"

#include <algorithm>
#include <string>

#include "screen/colours.h"
#include "screen/video.h"

bool doubleFrame = false;

namespace {

struct FrameChars {
  char horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};
constexpr FrameChars kSingle{'\xC4', '\xB3', '\xDA', '\xBF', '\xC0', '\xD9'};
constexpr FrameChars kDouble{'\xCD', '\xBA', '\xC9', '\xBB', '\xC8', '\xBC'};

void Horizontal(char c, int x1, int row, int x2) {
  x1 = std::max(x1, 1);
  x2 = std::max(std::min(x2, host::kScreenColumns), x1);
  WriteAt(std::string(static_cast<size_t>(std::min(x2 - x1 + 1, 80)), c), x1, row);
}

void Vertical(char c, int column, int y1, int y2) {
  if (column < 1 || column > host::kScreenColumns) return;
  y2 = std::min(std::max(y2, y1), y1 + host::kScreenRows - 1);
  for (int row = y1; row <= y2; ++row)
    if (host::Cell* cell = CellAt(column, row))
      *cell = host::Cell{static_cast<uint8_t>(c), currentAttribute};
  host::TheConsole().Changed();
}

void Frame(const FrameChars& f, int x1, int y1, int x2, int y2) {
  if (x2 - x1 >= 2) {
    Horizontal(f.horizontal, x1 + 1, y1, x2 - 1);
    Horizontal(f.horizontal, x1 + 1, y2, x2 - 1);
  }
  if (y2 - y1 >= 2) {
    Vertical(f.vertical, x1, y1 + 1, y2 - 1);
    Vertical(f.vertical, x2, y1 + 1, y2 - 1);
  }
  WriteAt(std::string(1, f.topLeft), x1, y1);
  WriteAt(std::string(1, f.topRight), x2, y1);
  WriteAt(std::string(1, f.bottomLeft), x1, y2);
  WriteAt(std::string(1, f.bottomRight), x2, y2);
}

}  // namespace

void HorizontalLine(int x1, int row, int x2) { Horizontal(kSingle.horizontal, x1, row, x2); }
void DoubleHorizontalLine(int x1, int row, int x2) { Horizontal(kDouble.horizontal, x1, row, x2); }
void VerticalLine(int column, int y1, int y2) { Vertical(kSingle.vertical, column, y1, y2); }
void DoubleVerticalLine(int column, int y1, int y2) { Vertical(kDouble.vertical, column, y1, y2); }
void DrawFrame(int x1, int y1, int x2, int y2) { Frame(kSingle, x1, y1, x2, y2); }
void DrawDoubleFrame(int x1, int y1, int x2, int y2) { Frame(kDouble, x1, y1, x2, y2); }

void DrawBox(int x1, int y1, int x2, int y2) {
  UseFrameColour();
  DrawFrame(x1, y1, x2, y2);
  UseHighColour();
  if (x2 - x1 >= 2 && y2 - y1 >= 2) ScrollUp(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 0);
}
