// Numeric list columns get decimals as card and output items do: at most the
// width less 2, and none when the column is narrower than 3.

#include "config/list_layout.h"

#include "cards/field_text.h"
#include "cards/memo_text.h"
#include "cards/table_slots.h"
#include "config/config_line.h"
#include "config/progress.h"
#include "screen/text_utils.h"
#include "table/table.h"

ListLayout listLayout;

namespace {

constexpr int kMaxColumnWidth = 78;

void AddColumn(const std::string& line, int slot) {
  ListColumn* column = AddFieldListEntry(listLayout.columns);
  if (column == nullptr) return;  // the 76th: reported, the line itself is taken
  int field = LayoutFieldNumber(slot, line);
  FieldDef def = LayoutFieldDef(slot, field);

  bool first = listLayout.columns.count == 1;
  column->fieldNumber = LayoutByte(field);
  column->recordOffset = def.offset;
  column->recordWidth = def.width;
  column->kind = def.type;
  column->decimals = def.decimals;
  column->gap = first ? 0 : 1;
  column->width = def.type == 'L'   ? 3
                  : def.type == 'M' ? 40
                  // a date and time: dd-mm-yy and its time
                  : def.type == 'D' && def.width == kDateTimeWidth ? 8 + kShownTimeWidth
                                                                   : def.width;
  column->align = !first;
  column->slot = static_cast<uint8_t>(slot);
  NormaliseListColumn(*column);
  if (def.type == 'M') EnsureMemoBuffer();
}

}  // namespace

bool StartListLayout(const std::string& line) {
  int32_t count = ItemValue(line, 1);
  if (count <= 0) return true;  // ignored
  FreeListLayout();
  ProgressLine(" Inlezen lijst weergave");
  // Above 75 columns: "Veldnummer n buiten bereik." and no layout.
  if (!CreateFieldList(listLayout.columns, count)) return true;
  listLayout.slots = tableSlots;
  listLayout.markColumn = ItemValue(line, 2) != 0;
  return true;
}

bool ListLine(int subNumber, const std::string& line) {
  if (!listLayout.Exists()) return false;
  if (subNumber != 1 && listLayout.columns.count == 0) return false;
  int32_t i1 = ItemValue(line, 1);
  if (subNumber == 1) {
    AddColumn(line, LayoutSlot(ItemValue(line, 2)));
    return true;
  }
  ListColumn& column = listLayout.columns.Last();
  switch (subNumber) {
    case 2:
      column.gap = LayoutByte(i1);
      break;
    case 3:
      if (i1 != 0) column.width = LayoutByte(i1);
      break;
    case 4:
      column.decimals = LayoutByte(i1);
      break;
    case 5:
      column.align = IsYes(line);
      break;
    case 255:
      NormaliseListColumn(column);
      break;
    default:
      break;
  }
  return true;
}

void FreeListLayout() { listLayout = ListLayout{}; }

void NormaliseListColumn(ListColumn& column) {
  if (column.width == 0) column.width = 1;
  if (column.width > kMaxColumnWidth) column.width = kMaxColumnWidth;
  column.kind = DisplayKind(column.kind);
  switch (column.kind) {
    case 'L':
      if (column.width > 3) column.width = 3;
      break;
    case 'D': {
      // A date and time shows its time after the date, in the columns the
      // date leaves.
      const int time = column.recordWidth == kDateTimeWidth ? kShownTimeWidth : 0;
      if (column.width > 20 + time) column.width = static_cast<uint8_t>(20 + time);
      column.decimals =
          static_cast<uint8_t>(column.width - time < 11 ? 0 : column.width - time - 8);
      break;
    }
    case 'N':
      if (column.width > 14) column.width = 14;
      if (column.width > column.recordWidth)
        column.width = column.recordWidth < 1 ? 1 : column.recordWidth;
      column.decimals = NumberDecimals(column.width, column.decimals);
      break;
    case 'M':
      break;
    default:
      if (column.width > column.recordWidth)
        column.width = column.recordWidth < 1 ? 1 : column.recordWidth;
      break;
  }
}
