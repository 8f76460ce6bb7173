#include "screen/video.h"

#include <algorithm>

#include "host/cp437.h"

uint8_t currentAttribute = 7;

namespace {

using host::kScreenColumns;
using host::kScreenRows;
constexpr int kScreenCells = kScreenColumns * kScreenRows;

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

int Offset(int column, int row) { return (row - 1) * kScreenColumns + (column - 1); }

struct Rect {
  int x1, y1, x2, y2;
};

// Both corners clamped to the screen, x2 raised to x1 and y2 raised to y1.
Rect ClampRaised(int x1, int y1, int x2, int y2) {
  Rect r{std::clamp(x1, 1, kScreenColumns), std::clamp(y1, 1, kScreenRows),
         std::clamp(x2, 1, kScreenColumns), std::clamp(y2, 1, kScreenRows)};
  r.x2 = std::max(r.x2, r.x1);
  r.y2 = std::max(r.y2, r.y1);
  return r;
}

void BlankRow(host::Cell* video, int row, int x1, int x2) {
  const uint8_t attribute = currentAttribute;
  for (int i = Offset(x1, row); i <= Offset(x2, row); ++i)
    host::SetPlainCell(video[i], ' ', attribute);
}

void CopyRow(host::Cell* video, int from, int to, int x1, int x2) {
  std::copy(video + Offset(x1, from), video + Offset(x2, from) + 1, video + Offset(x1, to));
}

// The cursor of console to the cell at offset behind (wrapping past the
// last one); the console learns of the change.
void PlaceCursorBehind(host::Console& console, int behind) {
  console.SetCursorPosition(behind % kScreenColumns + 1,
                            (behind / kScreenColumns) % kScreenRows + 1);
}

// The cell that shows character ch: its CP437 code where CP437 has it.
host::Cell TextCell(char32_t ch, uint8_t attribute) {
  uint8_t code = 0;
  if (host::UnicodeToCp437(ch, code) && host::Cp437ToUnicode(code) == ch)
    return host::Cell{code, attribute};
  return host::Cell{'?', attribute, host::GlyphCode(host::TakesOneCell(ch) ? ch : U'\uFFFD')};
}

}  // namespace

host::Cell* CellAt(int column, int row) {
  if (!OnScreen(column, row)) return nullptr;
  return host::TheConsole().Video() + Offset(column, row);
}

void WriteAt(std::string_view text, int column, int row) {
  if (!OnScreen(column, row)) return;
  host::Console& console = host::TheConsole();
  int length = static_cast<int>(std::min<size_t>(text.size(), 80));
  int start = Offset(column, row);
  int count = std::min(length, kScreenCells - start);
  host::Cell* cell = console.Video() + start;
  // Taken once: a cell written could otherwise be the attribute itself, and
  // it would be read again for every cell.
  const uint8_t attribute = currentAttribute;
  for (int i = 0; i < count; ++i)
    host::SetPlainCell(cell[i], static_cast<uint8_t>(text[i]), attribute);
  PlaceCursorBehind(console, start + length);
}

void WriteTableText(std::string_view bytes, host::CodePage page, int column, int row) {
  if (page == host::kCp437) {
    WriteAt(bytes, column, row);
    return;
  }
  if (!OnScreen(column, row)) return;
  bytes = bytes.substr(0, 80);
  char32_t chars[80];
  const int shown = static_cast<int>(host::DecodeShown(page, bytes, chars));
  const int start = Offset(column, row);
  const int count = std::min(static_cast<int>(bytes.size()), kScreenCells - start);
  host::Console& console = host::TheConsole();
  host::Cell* cell = console.Video() + start;
  const uint8_t attribute = currentAttribute;
  for (int i = 0; i < count; ++i)
    cell[i] = i < shown ? TextCell(chars[i], attribute) : host::Cell{' ', attribute};
  PlaceCursorBehind(console, start + static_cast<int>(bytes.size()));
}

void WriteRowText(const std::string& text, int row) {
  if (row < 1 || row > kScreenRows) return;
  WriteAt(text, 1, row);
  host::TheConsole().SetCursorPosition(1, row % kScreenRows + 1);
}

void PaintAttribute(int column, int row, int count) {
  if (!OnScreen(column, row) || count <= 0) return;
  host::Console& console = host::TheConsole();
  int start = Offset(column, row);
  int end = std::min(start + count, kScreenCells);
  for (int i = start; i < end; ++i) console.Video()[i].attr = currentAttribute;
  console.Changed();
}

void ScrollUp(int x1, int y1, int x2, int y2, int lines) {
  Rect r = ClampRaised(x1, y1, x2, y2);
  int height = r.y2 - r.y1 + 1;
  if (lines <= 0 || lines > height) lines = height;
  host::Console& console = host::TheConsole();
  for (int row = r.y1; row + lines <= r.y2; ++row)
    CopyRow(console.Video(), row + lines, row, r.x1, r.x2);
  for (int row = r.y2 - lines + 1; row <= r.y2; ++row) BlankRow(console.Video(), row, r.x1, r.x2);
  console.Changed();
}

void ScrollDown(int x1, int y1, int x2, int y2, int lines) {
  Rect r = ClampRaised(x1, y1, x2, y2);
  int height = r.y2 - r.y1 + 1;
  if (lines <= 0 || lines > height) lines = height;
  host::Console& console = host::TheConsole();
  for (int row = r.y2; row - lines >= r.y1; --row)
    CopyRow(console.Video(), row - lines, row, r.x1, r.x2);
  for (int row = r.y1; row < r.y1 + lines; ++row) BlankRow(console.Video(), row, r.x1, r.x2);
  console.Changed();
}

void ScrollRowsUp(int topRow, int bottomRow, int lines) {
  ScrollUp(1, topRow, kScreenColumns, bottomRow, lines);
}

void ScrollRowsDown(int topRow, int bottomRow, int lines) {
  ScrollDown(1, topRow, kScreenColumns, bottomRow, lines);
}

namespace {

// Rows top..bottom of the screen (clamped), and lines raised to 1 and held
// below the rows there are; false when that leaves no room to move.
bool FilledScroll(int& top, int& bottom, int lines) {
  top = std::clamp(top, 1, kScreenRows);
  bottom = std::clamp(bottom, 1, kScreenRows);
  return lines >= 1 && lines < bottom - top + 1;
}

}  // namespace

// Full rows lie one after the other in the video buffer: the rows kept move
// as one block and the fill goes in as another.
void ScrollRowsUpFilled(int topRow, int bottomRow, int lines, const host::Cell* fill) {
  if (!FilledScroll(topRow, bottomRow, lines)) return;
  host::Console& console = host::TheConsole();
  host::Cell* video = console.Video();
  std::copy(video + Offset(1, topRow + lines), video + Offset(1, bottomRow + 1),
            video + Offset(1, topRow));
  std::copy(fill, fill + lines * kScreenColumns, video + Offset(1, bottomRow - lines + 1));
  console.Changed();
}

void ScrollRowsDownFilled(int topRow, int bottomRow, int lines, const host::Cell* fill) {
  if (!FilledScroll(topRow, bottomRow, lines)) return;
  host::Console& console = host::TheConsole();
  host::Cell* video = console.Video();
  std::copy_backward(video + Offset(1, topRow), video + Offset(1, bottomRow - lines + 1),
                     video + Offset(1, bottomRow + 1));
  std::copy(fill, fill + lines * kScreenColumns, video + Offset(1, topRow));
  console.Changed();
}

namespace {

// The rectangle SaveArea and RestoreArea move: corners clamped, x2 raised to
// x1; false when nothing is left (y2 < y1).
bool AreaRect(int x1, int y1, int x2, int y2, Rect& r) {
  r = Rect{std::clamp(x1, 1, kScreenColumns), std::clamp(y1, 1, kScreenRows),
           std::clamp(x2, 1, kScreenColumns), std::clamp(y2, 1, kScreenRows)};
  r.x2 = std::max(r.x2, r.x1);
  return r.y2 >= r.y1;
}

}  // namespace

int AreaCells(int x1, int y1, int x2, int y2) {
  Rect r;
  if (!AreaRect(x1, y1, x2, y2, r)) return 0;
  return (r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1);
}

void SaveArea(int x1, int y1, int x2, int y2, host::Cell* buffer) {
  Rect r;
  if (!AreaRect(x1, y1, x2, y2, r)) return;
  const host::Cell* video = host::TheConsole().Video();
  for (int row = r.y1; row <= r.y2; ++row)
    buffer = std::copy(video + Offset(r.x1, row), video + Offset(r.x2, row) + 1, buffer);
}

void RestoreArea(int x1, int y1, int x2, int y2, const host::Cell* buffer) {
  Rect r;
  if (!AreaRect(x1, y1, x2, y2, r)) return;
  host::Console& console = host::TheConsole();
  int width = r.x2 - r.x1 + 1;
  for (int row = r.y1; row <= r.y2; ++row, buffer += width)
    std::copy(buffer, buffer + width, console.Video() + Offset(r.x1, row));
  console.Changed();
}
