#include "cards/list_lines.h"

#include <string>

#include "cards/field_text.h"
#include "cards/formula_fields.h"
#include "cards/table_slots.h"
#include "layout/list_columns.h"
#include "screen/video.h"
#include "table/table.h"

namespace {

constexpr int kMaxLine = static_cast<int>(FieldText::kCapacity);

const TableSlot* SlotsOf(const ListLayout& layout) {
  return layout.slots != nullptr ? layout.slots : tableSlots;
}

}  // namespace

FieldText ListColumnText(const ListLayout& layout, int n) {
  const ListColumn& column = layout.columns[n];
  return FieldDisplayText(ShownColumn(column));
}

namespace {

// Calls put(p, text) for each column of the current card that starts within
// width, p being where its text goes (from 1), text its trimmed value.
template <typename Put>
void PutColumns(const ListLayout& layout, int width, const Put& put) {
  int p = 1;  // where the next text goes
  int g = 1;  // the grid position: the running sum of widths and gaps
  for (int n = 1; n <= layout.columns.count && p <= width; ++n) {
    const ListColumn& column = layout.columns[n];
    p += column.gap;
    g += column.gap;
    if (column.align) p = g;
    FieldText text = ListColumnText(layout, n);
    text.TrimRight();
    put(p, text);
    p += static_cast<int>(text.size());
    g += column.width;
  }
}

// Whether the current record of the layout's main table could be read (true
// without a main table).
bool LoadLine(const ListLayout& layout) {
  ClearFormulaResults();
  Table* mainTable = SlotsOf(layout)[kMainSlot].slotTable;
  return mainTable == nullptr || LoadCurrentRecord(*mainTable);
}

}  // namespace

FieldText ListLineText(const ListLayout& layout, int width) {
  if (width > kMaxLine) width = kMaxLine;
  if (width < 0) width = 0;
  FieldText line;
  line.resize(width);
  if (!LoadLine(layout)) return line;
  PutColumns(layout, width, [&line](int p, const FieldText& text) {
    line.insert(static_cast<std::size_t>(p - 1), text.view());
  });
  return line;
}

void DrawListLine(const ListLayout& layout, bool marked, int row) {
  FieldText line;
  if (layout.markColumn) line.assign(marked ? "* " : "  ");
  line.append(ListLineText(layout, kMaxLine).view());
  static std::string text;  // kept between calls: no new heap text per line
  text.assign(line.view());
  WriteRowText(text, row);
  const host::CodePage page = TextCodePage(SlotsOf(layout));
  if (page == host::kCp437 || !LoadLine(layout)) return;
  // The table's text again, column by column in its code page, so that a
  // character of several bytes moves no column after it.
  const int mark = layout.markColumn ? 2 : 0;
  host::Console& console = host::TheConsole();
  const int cursorColumn = console.CursorColumn(), cursorRow = console.CursorRow();
  PutColumns(layout, kMaxLine, [&](int p, const FieldText& value) {
    const int column = p + mark;
    if (column > host::kScreenColumns) return;
    WriteTableText(value.view().substr(0, std::size_t(host::kScreenColumns - column + 1)), page,
                   column, row);
  });
  console.SetCursorPosition(cursorColumn, cursorRow);
}
