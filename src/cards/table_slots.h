#pragma once
// The seven numbered sources of fields a card is seen through. Slot 0 is the
// main table ("Gewoon veld"), slot 6 the pseudo-table of formula fields
// ("Formule veld"); slots 1-5 are kept for linked tables and stay empty.
// Layout items and formula field references name a field by slot and number.

#include <string>

#include "host/code_page.h"

struct Table;
struct FieldDef;

inline constexpr int kSlotCount = 7;
inline constexpr int kMainSlot = 0;
inline constexpr int kFormulaSlot = 6;

struct TableSlot {
  std::string slotName;                     // at most 15 characters
  Table* slotTable = nullptr;               // the slot's table, or none
  std::string* slotRecordBuffer = nullptr;  // the record its fields are read from
};

extern TableSlot tableSlots[kSlotCount];

// Empties every slot except the formula slot and names slot 0 "Gewoon veld"
// (when a configuration is read or reset).
void ClearTableSlots();
// Registers the main table in slot 0 (its recordBuffer is the slot's record).
void SetMainTableSlot(Table& table);

// The code page of the text of a card seen through slots: the main table's
// (formula fields are made of its text); CP437 without a main table.
host::CodePage TextCodePage(const TableSlot* slots = tableSlots);

// A slot number as layout lines give it: 6 stays 6, any other becomes 0.
int LayoutSlot(int slot);
// The table of slot, or nullptr for an empty slot or a number outside 0-6.
Table* SlotTable(int slot);

// The field a layout line names: the first 10 characters of line, upper-cased
// and with trailing blanks dropped, looked up exactly in the slot's table.
// 0 (the deletion-flag pseudo-field) when it is not found.
int LayoutFieldNumber(int slot, const std::string& line);
// The descriptor of field `field` of slot as a layout item copies it; a type
// C field of width 1 at offset 0 (the deletion flag) when the slot has no
// such field.
FieldDef LayoutFieldDef(int slot, int field);
