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
  int taken = kept_.Left() ? TakeKept(cursor, room) : -1;
  if (taken < 0) {
    // Entry 0 is the walk's own.
    const std::string& key = cursor.key();
    const size_t n = std::min<size_t>(key.size(), kMaxKeyLength);
    key.copy(keys_.data(), n);
    keyLengths_[0] = static_cast<uint8_t>(n);
    records_[0] = cursor.record();
    ahead_.StandOn(cursor);
    EntryList entries{keys_.data() + kMaxKeyLength, kMaxKeyLength, keyLengths_.data() + 1,
                      records_.data() + 1};
    taken = ahead_.NextKeys(static_cast<int>(room) - 1, entries);
  }
  records_.resize(1 + static_cast<size_t>(taken));
  givingOut_ = taken > 0;
  next_ = 1;
  if (!planned_ && records_.size() == room) Plan(*table, room);
  ExpectRecords(*table, records_.data(), static_cast<int>(records_.size()));
}

int WalkAhead::TakeKept(const IndexCursor& cursor, size_t room) {
  const EntryList entries{keys_.data(), kMaxKeyLength, keyLengths_.data(), records_.data()};
  const int count = kept_.Take(entries, static_cast<int>(room), ahead_);
  const std::string& key = cursor.key();
  const size_t n = std::min<size_t>(key.size(), kMaxKeyLength);
  if (count > 0 && records_[0] == cursor.record() && keyLengths_[0] == n &&
      key.compare(0, n, keys_.data(), n) == 0)
    return count - 1;
  // Not the walk's entry: the index is looked at again from here on.
  kept_.Clear();
  return -1;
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
  // The entries after those looked ahead, a few thousand at a time, in
  // look-aheads of room entries as the walk will take them.
  constexpr int kEntries = 4096;
  std::vector<char> keys(size_t{kEntries} * kMaxKeyLength);
  std::vector<uint8_t> keyLengths(kEntries);
  std::vector<int32_t> records(kEntries);
  const EntryList entries{keys.data(), kMaxKeyLength, keyLengths.data(), records.data()};
  IndexCursor planner(ahead_.index(), CursorOptions{.quiet = true});
  planner.StandOn(ahead_);
  bool planning = true;
  bool keeping = kept_.Begin(ahead_.index());
  for (bool more = true; more && (planning || keeping);) {
    for (int counted = 0; counted < batch;) {
      const int wanted = std::min(kEntries, batch - counted);
      const int taken = planner.NextKeys(wanted, entries);
      if (planning) planning = PlanRecords(table, batch, records.data(), taken);
      if (keeping) keeping = kept_.Add(entries, taken);
      counted += taken;
      if (taken < wanted) {
        more = false;
        break;
      }
    }
    if (keeping) kept_.EndLookAhead(planner);
  }
  // A plan that failed is forgotten here.
  ReadPlannedRecords(table);
}

void WalkAhead::Forget(Table* table) {
  planned_ = false;
  kept_.Clear();
  givingOut_ = false;
  next_ = 0;
  records_.clear();
  if (table != nullptr) ExpectRecords(*table, nullptr, 0);
  ForgetPagesAhead(ahead_.index());
}
