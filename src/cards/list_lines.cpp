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
  return FieldDisplayText(column.kind, column.fieldNumber, column.recordOffset, column.recordWidth,
                          column.width, column.decimals, column.slot, true);
}

FieldText ListLineText(const ListLayout& layout, int width) {
  ClearFormulaResults();
  if (width > kMaxLine) width = kMaxLine;
  if (width < 0) width = 0;
  FieldText line;
  line.resize(width);
  Table* mainTable = SlotsOf(layout)[kMainSlot].slotTable;
  if (mainTable != nullptr && !LoadCurrentRecord(*mainTable)) return line;

  int p = 1;  // where the next text goes
  int g = 1;  // the grid position: the running sum of widths and gaps
  for (int n = 1; n <= layout.columns.count && p <= width; ++n) {
    const ListColumn& column = layout.columns[n];
    p += column.gap;
    g += column.gap;
    if (column.align) p = g;
    FieldText text = ListColumnText(layout, n);
    text.TrimRight();
    line.insert(static_cast<std::size_t>(p - 1), text.view());
    p += static_cast<int>(text.size());
    g += column.width;
  }
  return line;
}

void DrawListLine(const ListLayout& layout, bool marked, int row) {
  FieldText line;
  if (layout.markColumn) line.assign(marked ? "* " : "  ");
  line.append(ListLineText(layout, kMaxLine).view());
  static std::string text;  // kept between calls: no new heap text per line
  text.assign(line.view());
  WriteRowText(text, row);
}
