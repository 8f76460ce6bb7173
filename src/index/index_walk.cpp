// Searching and walking an index: the descending search, FindKey, SearchKey,
// NextKey, PrevKey and ClearKey.
//
// A damaged file never makes a walk endless: a descent deeper than kMaxDepth,
// a page number outside the file, an item count above 10 or a step that does
// not move strictly forward (or back) in key order ends the operation with
// indexOk false. Each step thus yields a new entry of the file, and a full
// walk ends after at most as many steps as the file holds items.
//
// NextKeyQuietly is NextKey in the quiet state of the page cache
// (IndexWalkState::quiet), with the position put back when the step fails.
#include <algorithm>
#include <cstring>
#include <string>

#include "index/index_format.h"
#include "index/index_file.h"
#include "index/page_cache.h"
#include "index/read_ahead.h"
#include "table/table.h"

namespace {

void NoPosition(IndexFile& index) {
  index.pathDepth = 0;
  currentRecord = 0;
  currentKey.clear();
}

void CutKey(const IndexFile& index) {
  if (currentKey.size() > index.keyLength) currentKey.resize(index.keyLength);
}

int CompareWithItem(const std::string& key, int32_t record, const IndexItem& item) {
  return CompareKeyBytes(key.data(), static_cast<int>(key.size()), item.key, item.keyLength, record,
                         item.record);
}

// Pushes an entry onto the path; false (damage) when the path is full.
bool Push(IndexFile& index, int32_t page, int item) {
  if (index.pathDepth >= kMaxDepth) {
    NoteIndexDamage(index);
    return false;
  }
  index.path[index.pathDepth++] = IndexPathEntry{page, item};
  return true;
}

IndexPathEntry& Bottom(IndexFile& index) { return index.path[index.pathDepth - 1]; }

// Places the position just in front of the first entry whose key is not below
// currentKey (on the last entry below it; no position when there is none).
// False when a page could not be had.
bool DescendingSearch(IndexFile& index) {
  CutKey(index);
  index.pathDepth = 0;
  int32_t page = index.workRoot;
  const IndexPage* parent = nullptr;  // the page above, and the item followed
  int from = 0;
  while (page != 0) {
    if (!Push(index, page, 0)) return false;
    const IndexPage* p =
        parent != nullptr ? GetChildPage(index, parent, from) : GetPage(index, page);
    if (p == nullptr) return false;
    // R: the number of items whose key is below currentKey. Every entry's
    // record number is at least 1, so an equal key compares as greater.
    int left = 1;
    int right = p->count;
    while (left <= right) {
      const int k = (left + right) / 2;
      if (CompareWithItem(currentKey, 0, p->Item(k)) < 0)
        right = k - 1;
      else
        left = k + 1;
    }
    Bottom(index).item = right;
    page = p->Child(right);
    parent = p;
    from = right;
  }
  while (index.pathDepth > 1 && Bottom(index).item == 0) --index.pathDepth;
  if (index.pathDepth > 0 && Bottom(index).item == 0) index.pathDepth = 0;
  return true;
}

// The entry at the current position, for the order check of a step: the
// key in its page while the step gets no other page (a step within a
// leaf), a copy of it from before the step gets one (getting a page may
// push that page out of the cache).
class Entry {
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

void FailStep(IndexFile& index) {
  indexOk = false;
  NoPosition(index);
}

// Ends a step on the item of the bottom entry; checks that it lies beyond
// `from` in the direction of the step (forward: greater).
void Land(IndexFile& index, const IndexPage& page, const Entry& from, bool forward) {
  const IndexItem& item = page.Item(Bottom(index).item);
  if (from.Present()) {
    const int c = from.CompareWith(item);
    if (forward ? c >= 0 : c <= 0) {
      NoteIndexDamage(index);
      FailStep(index);
      return;
    }
  }
  currentKey.resize(item.keyLength);
  CopyKeyBytes(currentKey.data(), item.key, item.keyLength);
  currentRecord = item.record;
}

// The page a step ended on, for the next step (GetPageAgain checks that it
// is still that page).
void KeepEndPage(IndexFile& index, const IndexPage* page) {
  index.walk.endPageNumber = Bottom(index).page;
  index.walk.endPage = const_cast<IndexPage*>(page);
}

// The page of the current position, when that position names one of the
// page's items; nullptr otherwise (a page that cannot hold that item is
// reported as damage).
const IndexPage* PositionPage(IndexFile& index) {
  const IndexPathEntry& at = Bottom(index);
  const IndexPage* p = index.walk.endPage != nullptr && index.walk.endPageNumber == at.page
                           ? GetPageAgain(index, at.page, index.walk.endPage)
                           : GetPage(index, at.page);
  if (p == nullptr || at.item < 1 || at.item > p->count) {
    if (p != nullptr) NoteIndexDamage(index);
    return nullptr;
  }
  return p;
}

}  // namespace

void ClearKey(IndexFile& index) { NoPosition(index); }

void NextKey(IndexFile& index) {
  indexOk = true;
  Entry from;
  int32_t page = index.workRoot;
  const IndexPage* p = nullptr;  // the page of the bottom entry, got last
  int item = 0;
  if (index.pathDepth > 0) {
    const IndexPathEntry at = Bottom(index);
    p = PositionPage(index);
    if (p == nullptr) return FailStep(index);
    from.At(p->Item(at.item));
    page = p->Child(at.item);
    item = at.item;
  }
  while (page != 0) {
    if (!Push(index, page, 0)) return FailStep(index);
    from.Keep();
    p = p != nullptr ? GetChildPage(index, p, item) : GetPage(index, page);
    if (p == nullptr) return FailStep(index);
    page = p->leftmost;
    item = 0;
  }
  if (index.pathDepth == 0) return FailStep(index);
  while (index.pathDepth > 1 && Bottom(index).item >= p->count) {
    --index.pathDepth;
    from.Keep();
    p = GetPage(index, Bottom(index).page);
    if (p == nullptr) return FailStep(index);
  }
  if (Bottom(index).item >= p->count) return FailStep(index);  // past the greatest key
  ++Bottom(index).item;
  Land(index, *p, from, true);
  if (indexOk) KeepEndPage(index, p);
}

bool NextKeyQuietly(IndexFile& index) {
  const bool ok = indexOk;
  const int depth = index.pathDepth;
  std::copy(index.path, index.path + depth, index.walk.pathBefore);
  const int32_t record = currentRecord;
  index.walk.keyBefore = currentKey;
  index.walk.quiet = true;
  NextKey(index);
  index.walk.quiet = false;
  // An entry that names no record ends a walk through the cards: it is
  // left to NextKey as well.
  if (indexOk && currentRecord != 0) return true;
  index.pathDepth = depth;
  std::copy(index.walk.pathBefore, index.walk.pathBefore + depth, index.path);
  currentKey = index.walk.keyBefore;
  currentRecord = record;
  indexOk = ok;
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

void PutEntry(const EntryList& entries, int i, const char* key, uint8_t keyLength, int32_t record) {
  CopyKeyBytes(entries.keys + static_cast<std::size_t>(i) * entries.keyStride, key, keyLength);
  entries.keyLengths[i] = keyLength;
  entries.records[i] = record;
}

// When the walk reads ahead of itself: on coming to the last leaf read
// ahead last time (the horizon), and otherwise when it reads more pages one
// by one than in file order since the counts were taken — the pages it
// comes to then lie all over the file. A walk that does not come to its
// horizon (the tree was not as its upper pages said) forgets it after many
// pages read one by one.
void ReadAheadWhenDue(IndexFile& index) {
  IndexWalkState& walk = index.walk;
  const int64_t alone = walk.pagesReadAlone - walk.aloneBefore;
  const int64_t inOrder = walk.pagesReadInOrder - walk.inOrderBefore;
  bool due = false;
  if (walk.horizon != 0) {
    due = index.pathDepth > 0 && Bottom(index).page == walk.horizon;
    if (!due && alone >= kLostHorizon) walk.horizon = 0;
  } else if (alone >= kReadAloneBeforeAhead || inOrder >= kReadAloneBeforeAhead) {
    due = alone > inOrder;
    walk.aloneBefore = walk.pagesReadAlone;
    walk.inOrderBefore = walk.pagesReadInOrder;
  }
  if (!due) return;
  walk.horizon = ReadAheadOfWalk(index, kLeavesAhead);
  walk.aloneBefore = walk.pagesReadAlone;
  walk.inOrderBefore = walk.pagesReadInOrder;
}

}  // namespace

int NextKeysQuietly(IndexFile& index, int count, const EntryList& entries) {
  int taken = 0;
  while (taken < count) {
    ReadAheadWhenDue(index);
    if (!NextKeyQuietly(index)) break;
    PutEntry(entries, taken++, currentKey.data(), static_cast<uint8_t>(currentKey.size()),
             currentRecord);
  }
  return taken;
}

void PrevKey(IndexFile& index) {
  indexOk = true;
  Entry from;
  int32_t page = index.workRoot;
  const IndexPage* parent = nullptr;  // the page above, and the item followed
  int item = 0;
  if (index.pathDepth > 0) {
    IndexPathEntry& at = Bottom(index);
    const IndexPage* p = PositionPage(index);
    if (p == nullptr) return FailStep(index);
    from.At(p->Item(at.item));
    from.Keep();  // the step always gets a page again
    --at.item;
    page = p->Child(at.item);
    parent = p;
    item = at.item;
  }
  while (page != 0) {
    const IndexPage* p =
        parent != nullptr ? GetChildPage(index, parent, item) : GetPage(index, page);
    if (p == nullptr) return FailStep(index);
    if (!Push(index, page, p->count)) return FailStep(index);
    page = p->Child(p->count);
    parent = p;
    item = p->count;
  }
  if (index.pathDepth == 0) return FailStep(index);
  const IndexPage* p = GetPage(index, Bottom(index).page);
  while (p != nullptr && index.pathDepth > 1 && Bottom(index).item == 0) {
    --index.pathDepth;
    p = GetPage(index, Bottom(index).page);
  }
  if (p == nullptr) return FailStep(index);
  if (Bottom(index).item == 0) return FailStep(index);  // before the smallest key
  if (Bottom(index).item > p->count) {
    NoteIndexDamage(index);
    return FailStep(index);
  }
  Land(index, *p, from, false);
}

bool FindKey(IndexFile& index) {
  indexOk = true;
  const int32_t wanted = currentRecord;
  const int64_t faults = indexFaults;
  if (!DescendingSearch(index)) {
    FailStep(index);
    return false;
  }
  const std::string key = currentKey;
  NextKey(index);
  indexOk = indexOk && currentKey == key;
  if (indexOk && currentRecord != wanted) {
    int steps = 0;
    do {
      NextKey(index);
      ++steps;
    } while (indexOk && currentRecord != wanted && currentKey == key);
    if (!indexOk || currentKey != key) {
      // Back to the key's first entry; past the end the first step back
      // starts again from the greatest key.
      for (int i = 0; i < steps && indexFaults == faults; ++i) PrevKey(index);
    }
  }
  if (indexFaults != faults) FailStep(index);
  return indexOk;
}

void SearchKey(IndexFile& index) {
  indexOk = true;
  if (!DescendingSearch(index)) return FailStep(index);
  NextKey(index);
  if (!indexOk) NoPosition(index);
}
