#include "cards/card_screen.h"

#include <string>

#include "cards/field_text.h"
#include "cards/formula_fields.h"
#include "cards/memo_text.h"
#include "cards/table_slots.h"
#include "layout/card_items.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "table/table.h"

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Writes a value at its place; the text handed to the screen layer is kept
// between calls so that drawing a card needs no new heap text.
void WriteValue(std::string_view value, int column, int row, host::CodePage page) {
  static std::string text;
  text.assign(value);
  WriteTableText(text, page, column, row);
}

// The slot an item is read from: its own while the main table is there.
int ItemSlot(const CardLayout& layout, const CardItem& item) {
  const TableSlot* slots = layout.slots != nullptr ? layout.slots : tableSlots;
  return slots[kMainSlot].slotTable != nullptr ? item.slot : kMainSlot;
}

void DrawMemoItem(const CardLayout& layout, const CardItem& item, int slot) {
  int length = LoadMemoText(slot, item.fieldNumber);
  int position = 0;
  for (int k = 1; k <= item.decimals; ++k) {
    int row = item.row + k - 1;
    if (row > layout.lastRow) break;
    FieldText line = NextMemoLine(position, length, item.screenWidth, true);
    line.resize(item.screenWidth);
    WriteValue(line.view(), item.column, row,
               TextCodePage(layout.slots ? layout.slots : tableSlots));
  }
}

}  // namespace

FieldText CardItemText(const CardLayout& layout, int j, bool withDateForm) {
  const CardItem& item = layout.items[j];
  return FieldDisplayText({.kind = Upper(item.kind),
                           .field = item.fieldNumber,
                           .offset = item.recordOffset,
                           .width = item.recordWidth,
                           .displayWidth = item.screenWidth,
                           .decimals = item.decimals,
                           .slot = ItemSlot(layout, item),
                           .withDateForm = withDateForm});
}

void ShowCardFields(const CardLayout& layout) {
  UseHighColour();
  ClearFormulaResults();
  const TableSlot* slots = layout.slots != nullptr ? layout.slots : tableSlots;
  Table* mainTable = slots[kMainSlot].slotTable;
  if (mainTable == nullptr || LoadCurrentRecord(*mainTable)) {
    for (int s = 0; s < kSlotCount; ++s) {
      for (int j = 1; j <= layout.items.count; ++j) {
        const CardItem& item = layout.items[j];
        if (item.row > layout.lastRow || item.slot != s) continue;
        // Formula fields wait while the user is typing ahead.
        if (s != kMainSlot && KeyWaiting()) continue;
        if (Upper(item.kind) == 'M') {
          DrawMemoItem(layout, item, s);
        } else {
          WriteValue(CardItemText(layout, j, true).view(), item.column, item.row,
                     TextCodePage(slots));
        }
      }
    }
  }
  UseNormalColour();
}
