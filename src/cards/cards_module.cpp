#include "cards/cards_module.h"

#include "cards/formula_fields.h"
#include "cards/index_key.h"
#include "cards/memo_text.h"
#include "cards/table_slots.h"

void InitCards() {
  ClearTableSlots();
  CreateFormulaTable();
  ResetMemoBuffer();
  ResetIndexKeySource();
}
