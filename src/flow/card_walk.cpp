#include "flow/card_walk.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "cards/table_slots.h"
#include "config/index_defs.h"
#include "flow/current_card.h"
#include "host/console.h"
#include "screen/message_box.h"
#include "screen/video.h"
#include "table/table.h"

CardWalk::CardWalk()
    : keptKey_(mainCursor.key()), keptRecord_(mainCursor.record()), ahead_(mainIndex) {}

void CardWalk::First() {
  mainCursor.SeekToFirst();
  RefreshIndex(mainCursor, false);
  if (OnCard()) ahead_.Start(mainCursor, SlotTable(kMainSlot));
}

void CardWalk::Next() {
  RefreshIndex(mainCursor, true);
  if (ahead_.Next(mainCursor)) return;
  mainCursor.NextKey();
  if (OnCard()) ahead_.Start(mainCursor, SlotTable(kMainSlot));
}

bool CardWalk::OnCard() const { return mainCursor.ok() && mainCursor.record() != 0; }

void CardWalk::Stop() { ahead_.Stop(mainCursor, SlotTable(kMainSlot)); }

void CardWalk::Restore() {
  ahead_.Forget(SlotTable(kMainSlot));
  mainCursor.FindKey(keptKey_, keptRecord_);
}

void CardCounter::Show() {
  ShowProgress(text_, kCounterDigits);
  column_ = host::TheConsole().CursorColumn();
  row_ = host::TheConsole().CursorRow();
}

void CardCounter::Write(uint32_t n) const {
  char digits[10];
  const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  WriteAt(std::string_view(digits, static_cast<size_t>(end - digits)), column_, row_);
}
