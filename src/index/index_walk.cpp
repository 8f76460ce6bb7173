// Searching and walking an index: the cursor's descending search, FindKey,
// SearchKey, NextKey, PrevKey and ClearKey, and the rules of stepping at
// the ends.
//
// A damaged file never makes a walk endless: a descent deeper than kMaxDepth,
// a page number outside the file, an item count above 10 or a step that does
// not move strictly forward (or back) in key order ends the operation with
// ok() false. Each step thus yields a new entry of the file, and a full
// walk ends after at most as many steps as the file holds items.
//
// A quiet cursor gets its pages from the cache in the quiet way (one
// attempt, no message, no changed page written: page_cache.h) and puts its
// position back when a step fails.
#include <algorithm>
#include <cstring>
#include <string>

#include "index/index_cursor.h"
#include "index/index_format.h"
#include "index/page_cache.h"
#include "index/read_ahead.h"

namespace {

int CompareWithItem(const std::string& key, int32_t record, const IndexItem& item) {
  return CompareKeyBytes(key.data(), static_cast<int>(key.size()), item.key, item.keyLength, record,
                         item.record);
}

}  // namespace

// The entry at the current position, for the order check of a step: the
// key in its page while the step gets no other page (a step within a
// leaf), a copy of it from before the step gets one (getting a page may
// push that page out of the cache).
class IndexCursor::StepFrom {
 public:
  void At(const IndexItem& item) {
    key_ = item.key;
    length_ = item.keyLength;
    record_ = item.record;
  }
  // Before a page is got.
  void Keep() {
    if (key_ == nullptr || key_ == kept_) return;
    CopyKeyBytes(kept_, key_, length_);
    key_ = kept_;
  }
  bool Present() const { return key_ != nullptr; }
  int CompareWith(const IndexItem& item) const {
    return CompareKeyBytes(key_, length_, item.key, item.keyLength, record_, item.record);
  }

 private:
  const char* key_ = nullptr;
  int length_ = 0;
  int32_t record_ = 0;
  char kept_[kMaxKeyLength];
};

void IndexCursor::NoPosition() {
  depth_ = 0;
  SetRecord(0);
  key_.clear();
}

void IndexCursor::FailStep() {
  ok_ = false;
  NoPosition();
}

void IndexCursor::Damage() {
  NoteIndexDamage(*index_, options_.quiet);
  ok_ = false;
}

void IndexCursor::CutKey() {
  if (key_.size() > index_->keyLength) key_.resize(index_->keyLength);
}

// Pushes an entry onto the path; false (damage) when the path is full.
bool IndexCursor::Push(int32_t page, int item) {
  if (depth_ >= kMaxDepth) {
    Damage();
    return false;
  }
  path_[depth_++] = IndexPathEntry{page, item};
  return true;
}

// Places the position just in front of the first entry whose key is not below
// the cursor's key (on the last entry below it; no position when there is
// none). False when a page could not be had.
bool IndexCursor::DescendingSearch() {
  CutKey();
  depth_ = 0;
  const bool quiet = options_.quiet;
  int32_t page = index_->workRoot;
  const IndexPage* parent = nullptr;  // the page above, and the item followed
  int from = 0;
  while (page != 0) {
    if (!Push(page, 0)) return false;
    const IndexPage* p = parent != nullptr ? GetChildPage(*index_, parent, from, quiet)
                                           : GetPage(*index_, page, quiet);
    if (p == nullptr) return false;
    // R: the number of items whose key is below the cursor's key. Every
    // entry's record number is at least 1, so an equal key compares as greater.
    int left = 1;
    int right = p->count;
    while (left <= right) {
      const int k = (left + right) / 2;
      if (CompareWithItem(key_, 0, p->Item(k)) < 0)
        right = k - 1;
      else
        left = k + 1;
    }
    Bottom().item = right;
    page = p->Child(right);
    parent = p;
    from = right;
  }
  while (depth_ > 1 && Bottom().item == 0) --depth_;
  if (depth_ > 0 && Bottom().item == 0) depth_ = 0;
  return true;
}

// Ends a step on the item of the bottom entry; checks that it lies beyond
// `from` in the direction of the step (forward: greater).
void IndexCursor::Land(const IndexPage& page, const StepFrom& from, bool forward) {
  const IndexItem& item = page.Item(Bottom().item);
  if (from.Present()) {
    const int c = from.CompareWith(item);
    if (forward ? c >= 0 : c <= 0) {
      Damage();
      FailStep();
      return;
    }
  }
  key_.resize(item.keyLength);
  CopyKeyBytes(key_.data(), item.key, item.keyLength);
  SetRecord(item.record);
}

// The page a step ended on, for the next step (GetPageAgain checks that it
// is still that page).
void IndexCursor::KeepEndPage(const IndexPage* page) {
  endPageNumber_ = Bottom().page;
  endPage_ = const_cast<IndexPage*>(page);
}

// The page of the current position, when that position names one of the
// page's items; nullptr otherwise (a page that cannot hold that item is
// reported as damage).
const IndexPage* IndexCursor::PositionPage() {
  const IndexPathEntry& at = Bottom();
  const bool quiet = options_.quiet;
  const IndexPage* p = endPage_ != nullptr && endPageNumber_ == at.page
                           ? GetPageAgain(*index_, at.page, endPage_, quiet)
                           : GetPage(*index_, at.page, quiet);
  if (p == nullptr || at.item < 1 || at.item > p->count) {
    if (p != nullptr) Damage();
    return nullptr;
  }
  return p;
}

void IndexCursor::ClearKey() {
  Sync();
  NoPosition();
}

void IndexCursor::StandOn(const IndexCursor& other) {
  Sync();
  if (other.generation_ == other.index_->generation) {
    depth_ = other.depth_;
    std::copy(other.path_, other.path_ + other.depth_, path_);
    endPageNumber_ = other.endPageNumber_;
    endPage_ = other.endPage_;
  } else {
    depth_ = 0;
  }
  key_ = other.key_;
  ok_ = other.ok_;
  SetRecord(other.record_);
}

void IndexCursor::NextKey() {
  if (options_.quiet) {
    NextKeyQuietly();
    return;
  }
  Step();
}

void IndexCursor::Step() {
  Sync();
  ok_ = true;
  StepFrom from;
  const bool quiet = options_.quiet;
  int32_t page = index_->workRoot;
  const IndexPage* p = nullptr;  // the page of the bottom entry, got last
  int item = 0;
  if (depth_ > 0) {
    const IndexPathEntry at = Bottom();
    p = PositionPage();
    if (p == nullptr) return FailStep();
    from.At(p->Item(at.item));
    page = p->Child(at.item);
    item = at.item;
  }
  while (page != 0) {
    if (!Push(page, 0)) return FailStep();
    from.Keep();
    p = p != nullptr ? GetChildPage(*index_, p, item, quiet) : GetPage(*index_, page, quiet);
    if (p == nullptr) return FailStep();
    page = p->leftmost;
    item = 0;
  }
  if (depth_ == 0) return FailStep();
  while (depth_ > 1 && Bottom().item >= p->count) {
    --depth_;
    from.Keep();
    p = GetPage(*index_, Bottom().page, quiet);
    if (p == nullptr) return FailStep();
  }
  if (Bottom().item >= p->count) return FailStep();  // past the greatest key
  ++Bottom().item;
  Land(*p, from, true);
  if (ok_) KeepEndPage(p);
}

bool IndexCursor::NextKeyQuietly() {
  Sync();
  const bool ok = ok_;
  const int depth = depth_;
  std::copy(path_, path_ + depth, pathBefore_);
  const int32_t record = record_;
  keyBefore_ = key_;
  Step();
  // An entry that names no record ends a walk through the cards: it is
  // left to a loud step as well.
  if (ok_ && record_ != 0) return true;
  depth_ = depth;
  std::copy(pathBefore_, pathBefore_ + depth, path_);
  key_ = keyBefore_;
  SetRecord(record);
  ok_ = ok;
  return false;
}

namespace {

// A walk that reads more of this many pages one by one than in file order
// reads the next kLeavesAhead leaves (with the pages above them) before it
// comes to them; those fit the memory of the pages read beforehand
// (page_cache.cpp) at the longest keys. It forgets where it read ahead
// to after kLostHorizon pages read one by one.
constexpr int64_t kReadAloneBeforeAhead = 8;
constexpr int kLeavesAhead = 24576;
constexpr int64_t kLostHorizon = 4096;

void PutEntry(const EntryList& entries, int i, const std::string& key, int32_t record) {
  CopyKeyBytes(entries.keys + static_cast<std::size_t>(i) * entries.keyStride, key.data(),
               static_cast<int>(key.size()));
  entries.keyLengths[i] = static_cast<uint8_t>(key.size());
  entries.records[i] = record;
}

}  // namespace

// When a quiet walk reads ahead of itself: on coming to the last leaf read
// ahead last time (the horizon), and otherwise when it reads more pages one
// by one than in file order since the counts were taken — the pages it
// comes to then lie all over the file. A walk that does not come to its
// horizon (the tree was not as its upper pages said) forgets it after many
// pages read one by one.
void IndexCursor::ReadAheadWhenDue() {
  Sync();
  const int64_t alone = index_->pagesReadAlone - aloneBefore_;
  const int64_t inOrder = index_->pagesReadInOrder - inOrderBefore_;
  bool due = false;
  if (horizon_ != 0) {
    due = depth_ > 0 && Bottom().page == horizon_;
    if (!due && alone >= kLostHorizon) horizon_ = 0;
  } else if (alone >= kReadAloneBeforeAhead || inOrder >= kReadAloneBeforeAhead) {
    due = alone > inOrder;
    aloneBefore_ = index_->pagesReadAlone;
    inOrderBefore_ = index_->pagesReadInOrder;
  }
  if (!due) return;
  horizon_ = ReadAhead(kLeavesAhead);
  aloneBefore_ = index_->pagesReadAlone;
  inOrderBefore_ = index_->pagesReadInOrder;
}

int32_t IndexCursor::ReadAhead(int leaves) {
  Sync();
  return ReadAheadOfWalk(*index_, path_, depth_, leaves);
}

int IndexCursor::NextKeys(int count, const EntryList& entries) {
  int taken = 0;
  while (taken < count) {
    if (options_.quiet) {
      ReadAheadWhenDue();
      if (!NextKeyQuietly()) break;
    } else {
      Step();
      if (!ok_) break;
    }
    PutEntry(entries, taken++, key_, record_);
  }
  return taken;
}

void IndexCursor::PrevKey() {
  Sync();
  ok_ = true;
  StepFrom from;
  const bool quiet = options_.quiet;
  int32_t page = index_->workRoot;
  const IndexPage* parent = nullptr;  // the page above, and the item followed
  int item = 0;
  if (depth_ > 0) {
    IndexPathEntry& at = Bottom();
    const IndexPage* p = PositionPage();
    if (p == nullptr) return FailStep();
    from.At(p->Item(at.item));
    from.Keep();  // the step always gets a page again
    --at.item;
    page = p->Child(at.item);
    parent = p;
    item = at.item;
  }
  while (page != 0) {
    const IndexPage* p = parent != nullptr ? GetChildPage(*index_, parent, item, quiet)
                                           : GetPage(*index_, page, quiet);
    if (p == nullptr) return FailStep();
    if (!Push(page, p->count)) return FailStep();
    page = p->Child(p->count);
    parent = p;
    item = p->count;
  }
  if (depth_ == 0) return FailStep();
  const IndexPage* p = GetPage(*index_, Bottom().page, quiet);
  while (p != nullptr && depth_ > 1 && Bottom().item == 0) {
    --depth_;
    p = GetPage(*index_, Bottom().page, quiet);
  }
  if (p == nullptr) return FailStep();
  if (Bottom().item == 0) return FailStep();  // before the smallest key
  if (Bottom().item > p->count) {
    Damage();
    return FailStep();
  }
  Land(*p, from, false);
}

bool IndexCursor::FindKey(const std::string& key, int32_t record) {
  key_ = key;
  SetRecord(record);
  return FindKey();
}

bool IndexCursor::FindKey() {
  Sync();
  ok_ = true;
  const int32_t wanted = record_;
  const int64_t faults = indexFaults;
  if (!DescendingSearch()) {
    FailStep();
    return false;
  }
  const std::string key = key_;
  Step();
  ok_ = ok_ && key_ == key;
  if (ok_ && record_ != wanted) {
    int steps = 0;
    do {
      Step();
      ++steps;
    } while (ok_ && record_ != wanted && key_ == key);
    if (!ok_ || key_ != key) {
      // Back to the key's first entry; past the end the first step back
      // starts again from the greatest key.
      for (int i = 0; i < steps && indexFaults == faults; ++i) PrevKey();
    }
  }
  if (indexFaults != faults) FailStep();
  return ok_;
}

void IndexCursor::SearchKey(const std::string& key) {
  Sync();
  key_ = key;
  ok_ = true;
  if (!DescendingSearch()) return FailStep();
  Step();
  if (!ok_) NoPosition();
}

bool IndexCursor::NextOrStay() {
  NextKey();
  if (ok_) return true;
  PrevKey();
  ok_ = false;
  return false;
}

bool IndexCursor::PrevOrStay() {
  PrevKey();
  if (ok_) return true;
  NextKey();
  ok_ = false;
  return false;
}

void IndexCursor::SearchOrLast(const std::string& key) {
  SearchKey(key);
  if (!ok_) PrevKey();
}

bool IndexCursor::NextAround() {
  NextKey();
  if (ok_) return true;
  NextKey();
  return false;
}

bool IndexCursor::PrevAround() {
  PrevKey();
  if (ok_) return true;
  PrevKey();
  return false;
}

void IndexCursor::SearchAround(const std::string& key) {
  SearchKey(key);
  if (!ok_) NextKey();
}
