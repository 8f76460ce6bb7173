// The main screen's layout: the card with its status line, the list header
// of the list view, and the list area with the current card in reverse.
//
//   rows                card view                     list view
//   1                   menu bar or a command's prompt
//   3 .. last card row  the card's background rows     3: list header
//   last card row + 1   status line                   4-25: list lines
//   .. + 2 .. 25        list area (from row 23 up)

#include <algorithm>
#include <string>

#include "cards/card_screen.h"
#include "cards/list_lines.h"
#include "cards/table_slots.h"
#include "config/card_layout.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/list_layout.h"
#include "config/settings.h"
#include "dos/paths.h"
#include "flow/current_card.h"
#include "flow/main_menu.h"
#include "flow/table_start.h"
#include "index/index_file.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/lines.h"
#include "screen/text_utils.h"
#include "screen/video.h"
#include "table/table.h"

namespace {

constexpr int kLastRow = 25;
constexpr int kFirstCardRow = 3;
constexpr int kListViewTop = 4;
constexpr int kHeaderRow = 3;

int LastCardRow() {
  return std::min(kFirstCardRow - 1 + static_cast<int>(cardLayout.backgroundRows), kLastRow);
}
int StatusRow() { return LastCardRow() + 1; }
bool StatusLineShown() { return !listView && StatusRow() <= kLastRow; }

void ClearRows(int top, int bottom) {
  UseNormalColour();
  ScrollRowsUp(top, bottom, 0);
}

// The background is kept as full screen rows one after the other, as the
// screen keeps its own: it goes on row by row.
void DrawCardBackground() {
  if (LastCardRow() >= kFirstCardRow)
    RestoreArea(1, kFirstCardRow, 80, LastCardRow(), cardLayout.background.data());
  else
    host::TheConsole().Changed();
}

void DrawStatusLine() {
  int row = StatusRow();
  UseFrameColour();
  HorizontalLine(1, row, 80);
  if (showTableName) WriteAt(ShortenPath(ShownTableName(FileNameOf(mainTable.file)), 30), 3, row);
  WriteAt("Einde", 74, row);
}

// The header text of one list column: the field's name, first letter
// upper-case, after "slot:" for a formula column.
std::string HeaderText(const ListColumn& column) {
  Table* table = SlotTable(column.slot);
  std::string name = table != nullptr ? FieldName(*table, column.fieldNumber) : std::string();
  Capitalise(name);
  if (column.slot != 0) name = std::to_string(column.slot) + ":" + name;
  if (column.kind == 'N' && static_cast<int>(name.size()) < column.width)
    name = std::string(column.width - name.size(), ' ') + name;
  return name;
}

void DrawListHeader() {
  UseHighColour();
  ScrollRowsUp(kHeaderRow, kHeaderRow, 0);
  int position = 1;
  if (listLayout.markColumn) {
    WriteAt("* ", 1, kHeaderRow);
    position = 3;
  }
  int start = position;
  int columnsWidth = 0;  // gaps and widths of the columns before this one
  for (int i = 1; i <= listLayout.columns.count && position <= 80; ++i) {
    const ListColumn& column = listLayout.columns[i];
    if (column.align)
      position = start + columnsWidth + column.gap;
    else
      position += column.gap;
    columnsWidth += column.gap + column.width;
    if (position > 80) break;
    std::string text = HeaderText(column).substr(0, 81 - position);
    WriteAt(text, position, kHeaderRow);
    position += static_cast<int>(text.size());
    if (position <= 80) ScrollUp(position, kHeaderRow, 80, kHeaderRow, 0);
  }
}

void PaintCursorRow(bool reverse) {
  if (reverse)
    UseReverseColour();
  else
    UseNormalColour();
  PaintAttribute(1, cursorRow, 80);
}

// The beep of a step past the first or the last card.
void BeepPastEnd(bool forward) {
  if (forward)
    Beep(70, 220);
  else
    Beep(100, 180);
}

void DrawCurrentListLine(int row) {
  UseNormalColour();
  DrawListLine(listLayout, false, row);
}

}  // namespace

bool ListAreaShown() { return listTop < 24; }

void RedrawMainScreen(bool rebuild) {
  if (rebuild) shownView = !listView;
  bool drawLayout = shownView != listView;
  RefreshIndex(mainCursor, false);
  // Not there any more: the card before it, or the first.
  if (!mainCursor.FindKey()) mainCursor.PrevOrStay();
  if (!listView) {
    if (drawLayout) {
      DrawCardBackground();
      if (LastCardRow() < kLastRow) ClearRows(LastCardRow() + 1, kLastRow);
      listTop = LastCardRow() + 2;
      if (StatusLineShown()) DrawStatusLine();
    }
    ShowStatusTexts();
  } else if (drawLayout) {
    listTop = kListViewTop;
    DrawListHeader();
  }
  if (ListAreaShown()) DrawListArea();
  shownView = listView;
}

void ShowStatusTexts() {
  ShowCardFields(cardLayout);
  if (StatusLineShown()) {
    UseFrameColour();
    if (ReadField(mainTable, 0) == "*")
      WriteAt("Geblokkeerd", 55, StatusRow());
    else
      HorizontalLine(55, StatusRow(), 65);
  }
  UseNormalColour();
}

void DrawListArea() {
  if (shownView != listView) cursorRow = (listTop + kLastRow) / 2;
  cursorRow = std::clamp(cursorRow, listTop + 1, 24);
  ClearRows(listTop, kLastRow);
  bool empty = !mainCursor.ok() && mainCursor.record() == 0;
  if (!empty) {
    // Back up to the entry of the first row drawn (at most the first entry).
    int row = cursorRow;
    while (row > listTop && mainCursor.PrevOrStay()) --row;
    ForgetRecord(mainTable);
    DrawCurrentListLine(row);
    bool ended = false;
    while (row < kLastRow) {
      mainCursor.NextKey();
      if (!mainCursor.ok()) {
        ended = true;
        break;
      }
      DrawCurrentListLine(++row);
    }
    // Back to the entry of cursorRow (after the end there is no position:
    // the first step back gives the last entry).
    if (ended) mainCursor.PrevKey();
    for (int r = row; r > cursorRow; --r) mainCursor.PrevKey();
    mainCursor.SetOk(true);
  }
  PaintCursorRow(true);
  UseNormalColour();
}

bool StepBack() {
  if (!mainCursor.PrevOrStay()) {
    BeepPastEnd(false);
    return false;
  }
  if (!ListAreaShown()) return true;
  if (cursorRow > listTop) {
    --cursorRow;
  } else {
    UseNormalColour();
    ScrollRowsDown(listTop, kLastRow, 1);
    DrawCurrentListLine(listTop);
  }
  return true;
}

bool StepForward() {
  if (!mainCursor.NextOrStay()) {
    BeepPastEnd(true);
    return false;
  }
  if (!ListAreaShown()) return true;
  if (cursorRow < kLastRow) {
    ++cursorRow;
  } else {
    UseNormalColour();
    ScrollRowsUp(listTop, kLastRow, 1);
    DrawCurrentListLine(kLastRow);
  }
  return true;
}

constexpr int kWidth = host::kScreenColumns;

// Each line is drawn on the edge row and kept; the area then moves once for
// all of them instead of once a card. Forward the lines are kept from the
// top of lines, back from its bottom, so that they lie in the order of the
// rows they go to.
bool StepAtEdge(bool forward, int count) {
  const int edge = forward ? kLastRow : listTop;
  const int most = kLastRow - listTop;  // the edge row's own line stays in the area
  host::Cell shown[kWidth];
  host::Cell lines[kLastRow][kWidth];
  while (count > 0) {
    const int chunk = std::min(count, most);
    SaveArea(1, edge, kWidth, edge, shown);
    int done = 0;
    bool moved = true;
    while (done < chunk) {
      moved = forward ? mainCursor.NextOrStay() : mainCursor.PrevOrStay();
      if (!moved) break;
      ++done;
      UseNormalColour();
      ScrollRowsUp(edge, edge, 0);
      DrawCurrentListLine(edge);
      SaveArea(1, edge, kWidth, edge, lines[forward ? done - 1 : most - done]);
    }
    if (done > 0) {
      RestoreArea(1, edge, kWidth, edge, shown);
      if (forward)
        ScrollRowsUpFilled(listTop, kLastRow, done, lines[0]);
      else
        ScrollRowsDownFilled(listTop, kLastRow, done, lines[most - done]);
    }
    if (!moved) {
      BeepPastEnd(forward);
      return false;
    }
    count -= chunk;
  }
  return true;
}

void ShowPrompt(const std::string& text) {
  UseHighColour();
  ScrollRowsUp(1, 1, 0);
  WriteAt(text.substr(0, 80), 1, 1);
}
