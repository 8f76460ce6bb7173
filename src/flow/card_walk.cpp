#include "flow/card_walk.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "cards/table_slots.h"
#include "config/index_defs.h"
#include "flow/current_card.h"
#include "host/console.h"
#include "index/index_file.h"
#include "index/page_cache.h"
#include "screen/message_box.h"
#include "screen/video.h"
#include "table/table.h"

size_t cardWalkAhead = kCardWalkAhead;

CardWalk::CardWalk()
    : keptKey_(mainCursor.key()),
      keptRecord_(mainCursor.record()),
      ahead_(mainIndex, CursorOptions{.quiet = true}) {}

void CardWalk::First() {
  mainCursor.SeekToFirst();
  RefreshIndex(mainCursor, false);
  if (OnCard()) LookAhead();
}

void CardWalk::Next() {
  RefreshIndex(mainCursor, true);
  if (next_ < records_.size()) {
    mainCursor.Remember(std::string_view(keys_).substr(next_ * kMaxKeyLength, keyLengths_[next_]),
                        records_[next_]);
    ++next_;
    return;
  }
  // On from the last entry looked ahead.
  if (handingOut_) mainCursor.StandOn(ahead_);
  handingOut_ = false;
  mainCursor.NextKey();
  if (OnCard()) LookAhead();
}

bool CardWalk::OnCard() const { return mainCursor.ok() && mainCursor.record() != 0; }

void CardWalk::LookAhead() {
  next_ = 0;
  records_.clear();
  Table* table = SlotTable(kMainSlot);
  if (multiUser || table == nullptr || cardWalkAhead <= 1) return;
  const size_t room = std::min(cardWalkAhead, static_cast<size_t>(ExpectedRecordRoom(*table)));
  keys_.resize(room * kMaxKeyLength);
  keyLengths_.resize(room);
  records_.resize(room);
  // Entry 0 is the current card.
  const std::string& key = mainCursor.key();
  const size_t n = std::min<size_t>(key.size(), kMaxKeyLength);
  key.copy(keys_.data(), n);
  keyLengths_[0] = static_cast<uint8_t>(n);
  records_[0] = mainCursor.record();
  ahead_.StandOn(mainCursor);
  EntryList entries{keys_.data() + kMaxKeyLength, kMaxKeyLength, keyLengths_.data() + 1,
                    records_.data() + 1};
  const int taken = ahead_.NextKeys(static_cast<int>(room) - 1, entries);
  records_.resize(1 + static_cast<size_t>(taken));
  handingOut_ = taken > 0;
  next_ = 1;
  ExpectRecords(*table, records_.data(), static_cast<int>(records_.size()));
}

void CardWalk::Stop() {
  // Back to the current card: found again when entries looked ahead are
  // left, else the cursor looked ahead stands on it.
  if (next_ < records_.size())
    mainCursor.FindKey();
  else if (handingOut_)
    mainCursor.StandOn(ahead_);
  Forget();
}

void CardWalk::Forget() {
  handingOut_ = false;
  next_ = 0;
  records_.clear();
  Table* table = SlotTable(kMainSlot);
  if (table != nullptr) ExpectRecords(*table, nullptr, 0);
  ForgetPagesAhead(mainIndex);
}

void CardWalk::Restore() {
  Forget();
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
