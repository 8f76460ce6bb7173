#include "flow/card_walk.h"

#include <algorithm>
#include <charconv>
#include <cstring>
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

void CardCounter::Write(uint32_t n) {
  if (length_ > 0 && n != 0 && n == written_ + 1) {
    int i = length_ - 1;
    while (i >= 0 && digits_[i] == '9') digits_[i--] = '0';
    if (i >= 0) {
      ++digits_[i];
    } else {  // all nines: one digit more
      std::memmove(digits_ + 1, digits_, static_cast<size_t>(length_));
      digits_[0] = '1';
      ++length_;
    }
  } else {
    length_ = static_cast<int>(std::to_chars(digits_, digits_ + sizeof digits_, n).ptr - digits_);
  }
  written_ = n;
  WriteAt(std::string_view(digits_, static_cast<size_t>(length_)), column_, row_);
}
