#include "flow/card_walk.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "cards/table_slots.h"
#include "config/index_defs.h"
#include "host/console.h"
#include "index/index_file.h"
#include "index/page_cache.h"
#include "screen/message_box.h"
#include "screen/video.h"
#include "table/table.h"

size_t cardWalkAhead = kCardWalkAhead;

CardWalk::CardWalk() : keptKey_(currentKey), keptRecord_(currentRecord) {}

void CardWalk::First() {
  ClearKey(mainIndex);
  NextKey(mainIndex);
  RefreshIndex(mainIndex, false);
  if (OnCard()) LookAhead();
}

void CardWalk::Next() {
  RefreshIndex(mainIndex, true);
  if (next_ < records_.size()) {
    currentKey.assign(keys_, next_ * kMaxKeyLength, keyLengths_[next_]);
    currentRecord = records_[next_];
    ++next_;
    return;
  }
  NextKey(mainIndex);
  if (OnCard()) LookAhead();
}

bool CardWalk::OnCard() const { return indexOk && currentRecord != 0; }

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
  const std::string key = currentKey;
  const int32_t record = currentRecord;
  const size_t n = std::min<size_t>(currentKey.size(), kMaxKeyLength);
  currentKey.copy(keys_.data(), n);
  keyLengths_[0] = static_cast<uint8_t>(n);
  records_[0] = currentRecord;
  EntryList entries{keys_.data() + kMaxKeyLength, kMaxKeyLength, keyLengths_.data() + 1,
                    records_.data() + 1};
  const int taken = NextKeysQuietly(mainIndex, static_cast<int>(room) - 1, entries);
  records_.resize(1 + static_cast<size_t>(taken));
  currentKey = key;
  currentRecord = record;
  next_ = 1;
  ExpectRecords(*table, records_.data(), static_cast<int>(records_.size()));
}

void CardWalk::Stop() {
  // The index stands on the last entry looked ahead: back to the current card.
  if (next_ < records_.size()) FindKey(mainIndex);
  Forget();
}

void CardWalk::Forget() {
  next_ = 0;
  records_.clear();
  Table* table = SlotTable(kMainSlot);
  if (table != nullptr) ExpectRecords(*table, nullptr, 0);
  ForgetPagesAhead(mainIndex);
}

void CardWalk::Restore() {
  Forget();
  currentKey = keptKey_;
  currentRecord = keptRecord_;
  FindKey(mainIndex);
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
