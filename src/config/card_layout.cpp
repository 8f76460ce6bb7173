#include "config/card_layout.h"

#include "cards/memo_text.h"
#include "cards/table_slots.h"
#include "config/config_line.h"
#include "config/progress.h"
#include "config/settings.h"
#include "screen/colours.h"
#include "screen/text_utils.h"
#include "table/table.h"

CardLayout cardLayout;

namespace {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool IsBoxDrawing(uint8_t c) { return c >= 179 && c <= 218; }

uint8_t CellColour(uint8_t c) { return IsBoxDrawing(c) ? frameColour : normalColour; }

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

int CardRows(const CardLayout& layout) { return layout.lastRow - layout.firstRow + 1; }

// A path of the configuration taken from the main configuration's directory
// unless it names a drive or starts at the root.
std::string WithDirectory(const std::string& path) {
  if (path.find(':') != std::string::npos || (!path.empty() && path[0] == '\\')) return path;
  return defDirectory + path;
}

// The label of an item: the text left of the field on its background row,
// back to a frame character or a gap of two blanks; a ":" and blanks right in
// front of the field are not part of it. Its first letter is the hot key.
void FindLabel(const CardLayout& layout, CardItem& item) {
  int r = item.row - layout.firstRow + 1;
  if (r < 1 || r > layout.backgroundRows || item.column < 2 || item.column > kScreenColumns) return;
  const host::Cell* row = &layout.background[(r - 1) * kScreenColumns];
  auto at = [&](int c) { return row[c - 1].ch; };
  int end = item.column - 1;
  while (end >= 1 && (at(end) == ' ' || at(end) == ':')) --end;
  if (end < 1 || IsBoxDrawing(at(end))) return;
  int start = end;
  while (start > 1) {
    uint8_t before = at(start - 1);
    if (IsBoxDrawing(before)) break;
    if (before == ' ' && (start - 2 < 1 || at(start - 2) == ' ' || IsBoxDrawing(at(start - 2))))
      break;
    --start;
  }
  item.labelColumn = static_cast<uint8_t>(start);
  item.labelRow = item.row;
  item.labelLength = static_cast<uint8_t>(end - start + 1);
  for (int c = start; c <= end; ++c) {
    char letter = Upper(static_cast<char>(at(c)));
    if (letter >= 'A' && letter <= 'Z') {
      item.hotKey = letter;
      break;
    }
  }
}

// Places an item whose position is not on the screen: down the left half of
// the card, then down the right half from the card's first row (counting the
// right half's rows upwards would put its items on the menu bar's rows).
void PlaceAutomatically(const CardLayout& layout, CardItem& item) {
  int column = layout.firstColumn + 13;
  int row = layout.items.count + layout.firstRow - 1;
  if (row >= layout.lastRow) {
    row -= layout.lastRow - layout.firstRow;
    column = layout.firstColumn + (layout.lastColumn - layout.firstColumn) / 2 + 13;
  }
  item.column = LayoutByte(column);
  item.row = LayoutByte(row);
}

void AddCardItem(const std::string& line, int column, int row, int slot) {
  CardItem* item = AddFieldListEntry(cardLayout.items);
  if (item == nullptr) return;  // the 76th: reported, the line itself is taken
  int field = LayoutFieldNumber(slot, line);
  FieldDef def = LayoutFieldDef(slot, field);

  item->fieldNumber = LayoutByte(field);
  item->recordOffset = def.offset;
  item->recordWidth = def.width;
  item->decimals = def.decimals;
  item->column = LayoutByte(column);
  item->row = LayoutByte(row);
  item->kind = def.type;
  item->slot = static_cast<uint8_t>(slot);
  item->isProtected = slot != kMainSlot;
  item->order = cardLayout.items.count;
  if (def.type == 'M') {
    item->screenWidth = 50;
    item->decimals = 2;
  } else {
    if (def.type == 'C' && def.decimals == 1) {
      item->kind = 'T';  // a time of day stored as text
      item->decimals = 0;
    }
    item->screenWidth = item->recordWidth;
  }
  if (!OnScreen(column, row)) PlaceAutomatically(cardLayout, *item);
  FindLabel(cardLayout, *item);
  NormaliseCardItem(*item);
  if (def.type == 'M') EnsureMemoBuffer();
}

}  // namespace

bool StartCardLayout(const std::string& line) {
  int32_t rows = ItemValue(line, 1);
  int32_t capacity = ItemValue(line, 2);
  if (rows <= 0 || capacity <= 0) return true;  // ignored
  if (rows > kMaxCardRows) rows = kMaxCardRows;
  if (capacity > kMaxFieldListEntries) capacity = kMaxFieldListEntries;

  FreeCardLayout();
  ProgressLine(" Inlezen kaart weergave");
  cardLayout.slots = tableSlots;
  CreateFieldList(cardLayout.items, capacity);
  cardLayout.firstColumn = 1;
  cardLayout.firstRow = 3;
  cardLayout.lastColumn = kScreenColumns;
  cardLayout.lastRow = static_cast<uint8_t>(rows + 2);
  cardLayout.background.assign(rows * kScreenColumns, host::Cell{' ', normalColour});
  cardLayout.backgroundRows = 0;
  return true;
}

bool AddBackgroundLine(const std::string& line) {
  if (!cardLayout.Exists()) return false;
  if (cardLayout.backgroundRows >= CardRows(cardLayout)) return true;  // all rows filled
  ++cardLayout.backgroundRows;
  for (int c = 1; c <= kScreenColumns; ++c) {
    uint8_t ch = c <= static_cast<int>(line.size()) ? static_cast<uint8_t>(line[c - 1]) : ' ';
    cardLayout.BackgroundCell(c, cardLayout.backgroundRows) = host::Cell{ch, CellColour(ch)};
  }
  return true;
}

void ColourBackground() {
  if (!cardLayout.Exists()) return;
  for (int r = 1; r <= cardLayout.backgroundRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      host::Cell& cell = cardLayout.BackgroundCell(c, r);
      cell.attr = CellColour(cell.ch);
    }
  }
}

bool CardLine(int subNumber, const std::string& line) {
  if (!cardLayout.Exists()) return false;
  if (subNumber != 1 && cardLayout.items.count == 0) return false;
  int32_t i1 = ItemValue(line, 1);
  int32_t i2 = ItemValue(line, 2);
  int32_t i3 = ItemValue(line, 3);
  char first = line.empty() ? ' ' : line[0];
  if (subNumber == 1) {
    AddCardItem(line, i2, i3, LayoutSlot(ItemValue(line, 4)));
    return true;
  }
  CardItem& item = cardLayout.items.Last();
  switch (subNumber) {
    case 13:
      if (i1 != 0) item.screenWidth = LayoutByte(i1);
      break;
    case 14:
      item.decimals = LayoutByte(i1);
      break;
    case 21:
      item.labelColumn = LayoutByte(i1);
      item.labelRow = LayoutByte(i2);
      item.labelLength = LayoutByte(i3);
      break;
    case 24:
      item.hotKey = Upper(first);
      break;
    case 31:
      item.kind = first;
      break;
    case 41:
      item.attribute41 = first;
      break;
    case 42:
      item.attribute42 = first;
      break;
    case 44:
      item.text44 = line;
      if (Upper(item.attribute42) == 'N' || Upper(item.attribute42) == 'Z') {
        item.text44 = line.substr(0, 10) + WithDirectory(line.size() > 10 ? line.substr(10) : "");
      }
      break;
    case 45:
      item.text45 = line;
      break;
    case 51: {
      char kind = Upper(item.kind);
      item.text51 =
          (kind == 'F' || kind == 'I' || kind == 'R' || kind == 'X') ? WithDirectory(line) : line;
      break;
    }
    case 52:
      item.text52 = line;
      break;
    case 61:
      item.isProtected = IsYes(line);
      break;
    case 71:
      item.attribute71 = IsYes(line);
      break;
    case 81:
      item.order = LayoutByte(i1);
      break;
    case 255:
      NormaliseCardItem(item);
      break;
    default:
      break;
  }
  return true;
}

void FreeCardLayout() { cardLayout = CardLayout{}; }

void NormaliseCardItem(CardItem& item) {
  // 1. On the screen; widths 1..80.
  if (item.column < 1) item.column = 1;
  if (item.column > kScreenColumns) item.column = kScreenColumns;
  if (item.row < 1) item.row = 1;
  if (item.row > kScreenRows) item.row = kScreenRows;
  if (item.recordWidth == 0) item.recordWidth = 1;
  if (item.recordWidth > 80) item.recordWidth = 80;
  if (item.screenWidth == 0) item.screenWidth = 1;
  if (item.screenWidth > 80) item.screenWidth = 80;

  // 2. A known kind.
  char kind = Upper(item.kind);
  if (std::string_view("CDFHIKLMNOPRTUX").find(kind) == std::string_view::npos || kind == 0) {
    item.kind = kind = 'C';
  }

  // 3. No wider than the record, except dates and memos.
  if (kind != 'D' && kind != 'M' && item.screenWidth > item.recordWidth)
    item.screenWidth = item.recordWidth;

  // 4. By kind.
  switch (kind) {
    case 'D': {
      // A date and time shows its time after the date.
      const bool withTime = item.recordWidth == kDateTimeWidth;
      int form = item.decimals > 10 ? 10 : item.decimals;
      if (form == 1 || form == 2) form = 3;
      item.decimals = static_cast<uint8_t>(form);
      item.screenWidth = static_cast<uint8_t>(
          (item.screenWidth - form < 10 ? form + 8 : form + 10) + (withTime ? kShownTimeWidth : 0));
      item.recordWidth = withTime ? kDateTimeWidth : 8;
      break;
    }
    case 'F':
      if (item.screenWidth < 12) item.screenWidth = 12;
      if (item.recordWidth < item.screenWidth) item.recordWidth = item.screenWidth;
      break;
    case 'I':
    case 'R':
    case 'X':
      if (item.recordWidth > 30) item.recordWidth = 30;
      if (item.recordWidth < item.screenWidth) item.screenWidth = item.recordWidth;
      break;
    case 'K':
      if (item.screenWidth < 40) item.screenWidth = 40;
      if (item.recordWidth < item.screenWidth) item.recordWidth = item.screenWidth;
      break;
    case 'L':
      item.screenWidth = 3;
      item.recordWidth = 1;
      break;
    case 'M':
      item.recordWidth = 10;
      if (item.decimals < 1) item.decimals = 1;
      if (item.row + item.decimals > 26) item.decimals = static_cast<uint8_t>(26 - item.row);
      break;
    case 'N':
      // A wider number keeps its record width: it is shown rewritten to the
      // screen width rather than cut.
      if (item.screenWidth > 14) item.screenWidth = 14;
      if (item.decimals > item.screenWidth - 2)
        item.decimals = static_cast<uint8_t>(item.screenWidth < 2 ? 0 : item.screenWidth - 2);
      if (item.screenWidth < 3) item.decimals = 0;
      break;
    case 'T':
      item.screenWidth = item.screenWidth <= 4 ? 2 : item.screenWidth <= 7 ? 5 : 8;
      if (item.recordWidth < item.screenWidth) item.recordWidth = item.screenWidth;
      break;
    default:
      break;
  }

  // 5. The deletion flag is never editable; the order follows the field.
  if (item.fieldNumber == 0) item.isProtected = true;
  if (item.order == 0) item.order = item.fieldNumber;

  // 6. Not past the right edge.
  if (item.column + item.screenWidth > 81)
    item.screenWidth = static_cast<uint8_t>(81 - item.column);

  // 7. The label: the field itself when none was found on the background.
  bool labelOnScreen = OnScreen(item.labelColumn, item.labelRow);
  if (item.labelLength != 0 && labelOnScreen) {
    if (item.labelColumn == item.column && item.labelRow == item.row)
      item.labelLength = item.screenWidth;
  } else {
    item.labelColumn = item.column;
    item.labelRow = item.row;
    item.labelLength = item.screenWidth;
  }
}
