#include "cards/table_slots.h"

#include "table/table.h"

TableSlot tableSlots[kSlotCount];

void ClearTableSlots() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (slot == kFormulaSlot) continue;  // the formula table lives for the whole run
    tableSlots[slot] = TableSlot{};
  }
  tableSlots[kMainSlot].slotName = "Gewoon veld";
}

void SetMainTableSlot(Table& table) {
  tableSlots[kMainSlot].slotName = "Gewoon veld";
  tableSlots[kMainSlot].slotTable = &table;
  tableSlots[kMainSlot].slotRecordBuffer = &table.recordBuffer;
}

int LayoutSlot(int slot) { return slot == kFormulaSlot ? kFormulaSlot : kMainSlot; }

Table* SlotTable(int slot) {
  if (slot < 0 || slot >= kSlotCount) return nullptr;
  return tableSlots[slot].slotTable;
}

int LayoutFieldNumber(int slot, const std::string& line) {
  const Table* table = SlotTable(slot);
  if (table == nullptr) return 0;
  // FindField cuts to 10 characters, upper-cases and drops trailing blanks.
  return FindField(*table, line.substr(0, 10));
}

FieldDef LayoutFieldDef(int slot, int field) {
  const Table* table = SlotTable(slot);
  if (table != nullptr && field >= 0 && field < static_cast<int>(table->fields.size()))
    return table->fields[field];
  FieldDef flag;
  flag.name = "*";
  flag.width = 1;
  return flag;
}

host::CodePage TextCodePage(const TableSlot* slots) {
  const Table* table = slots[kMainSlot].slotTable;
  return table != nullptr ? table->codePage : host::kCp437;
}
