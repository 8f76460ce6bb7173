#include "flow/current_card.h"

#include "config/index_defs.h"
#include "table/table.h"

namespace {

// The one place where the card of the session's cursor becomes the
// table's current card.
void TakeCard(int32_t record) { currentRecord = record; }

}  // namespace

IndexCursor mainCursor(mainIndex, CursorOptions{}, &TakeCard);
