#include "index/walk_ahead.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "index/page_cache.h"
#include "table/table.h"

size_t entriesAhead = kEntriesAhead;

void WalkAhead::Start(const IndexCursor& cursor, Table* table) {
  next_ = 0;
  records_.clear();
  givingOut_ = false;
  if (multiUser || table == nullptr || entriesAhead <= 1) return;
  const size_t room = std::min(entriesAhead, static_cast<size_t>(ExpectedRecordRoom(*table)));
  keys_.resize(room * kMaxKeyLength);
  keyLengths_.resize(room);
  records_.resize(room);
  // Entry 0 is the walk's own.
  const std::string& key = cursor.key();
  const size_t n = std::min<size_t>(key.size(), kMaxKeyLength);
  key.copy(keys_.data(), n);
  keyLengths_[0] = static_cast<uint8_t>(n);
  records_[0] = cursor.record();
  ahead_.StandOn(cursor);
  EntryList entries{keys_.data() + kMaxKeyLength, kMaxKeyLength, keyLengths_.data() + 1,
                    records_.data() + 1};
  const int taken = ahead_.NextKeys(static_cast<int>(room) - 1, entries);
  records_.resize(1 + static_cast<size_t>(taken));
  givingOut_ = taken > 0;
  next_ = 1;
  if (!planned_ && records_.size() == room) Plan(*table, room);
  ExpectRecords(*table, records_.data(), static_cast<int>(records_.size()));
}

bool WalkAhead::Next(IndexCursor& cursor) {
  if (next_ < records_.size()) {
    cursor.Remember(std::string_view(keys_).substr(next_ * kMaxKeyLength, keyLengths_[next_]),
                    records_[next_]);
    ++next_;
    return true;
  }
  if (givingOut_) cursor.StandOn(ahead_);
  givingOut_ = false;
  return false;
}

void WalkAhead::Stop(IndexCursor& cursor, Table* table) {
  // Found again when entries looked ahead are left, else the cursor looked
  // ahead stands on it.
  if (next_ < records_.size())
    cursor.FindKey();
  else if (givingOut_)
    cursor.StandOn(ahead_);
  Forget(table);
}

void WalkAhead::Plan(Table& table, size_t room) {
  planned_ = true;
  const int batch = static_cast<int>(room);
  if (!PlanRecords(table, batch, records_.data(), static_cast<int>(records_.size()))) return;
  // The entries after those looked ahead, a few thousand at a time; the
  // keys are not kept.
  constexpr int kEntries = 4096;
  std::vector<char> keys(size_t{kEntries} * kMaxKeyLength);
  std::vector<uint8_t> keyLengths(kEntries);
  std::vector<int32_t> records(kEntries);
  const EntryList entries{keys.data(), kMaxKeyLength, keyLengths.data(), records.data()};
  IndexCursor planner(ahead_.index(), CursorOptions{.quiet = true});
  planner.StandOn(ahead_);
  for (int taken = kEntries; taken == kEntries;) {
    taken = planner.NextKeys(kEntries, entries);
    if (!PlanRecords(table, batch, records.data(), taken)) break;
  }
  ReadPlannedRecords(table);
}

void WalkAhead::Forget(Table* table) {
  planned_ = false;
  givingOut_ = false;
  next_ = 0;
  records_.clear();
  if (table != nullptr) ExpectRecords(*table, nullptr, 0);
  ForgetPagesAhead(ahead_.index());
}
