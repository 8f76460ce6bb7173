// AddKey: inserting (key, record) with the page splits of a
// B-tree of order 5.
#include <cstring>

#include "index/index_file.h"
#include "index/index_format.h"
#include "index/page_cache.h"

namespace {

// Inserts the new pair into the subtree of page, child `from` of parent
// (null for the root); true when an item comes up out of it (in *up) for
// the caller's level.
// The pair inserted.
struct NewPair {
  std::string_view key;
  int32_t record;
};

bool Insert(IndexFile& index, const NewPair& pair, const IndexPage* parent, int from, int32_t page,
            int depth, IndexItem* up) {
  if (page == 0) {
    up->record = pair.record;
    up->child = 0;
    up->SetKey(pair.key);
    return true;
  }
  if (depth >= kMaxDepth) {
    ReportIndexDamage(index);
    return false;
  }
  IndexPage* p = parent != nullptr ? GetChildPage(index, parent, from) : GetPage(index, page);
  if (p == nullptr) return false;
  // R: the number of items that come before the new pair.
  int left = 1;
  int right = p->count;
  while (left <= right) {
    const int k = (left + right) / 2;
    const IndexItem& item = p->Item(k);
    const int c = CompareKeyBytes(pair.key.data(), static_cast<int>(pair.key.size()), item.key,
                                  item.keyLength, pair.record, item.record);
    if (c < 0)
      right = k - 1;
    else
      left = k + 1;
  }
  const int r = right;
  IndexItem x;
  if (!Insert(index, pair, p, r, p->Child(r), depth + 1, &x)) return false;

  p = GetPageAgain(index, page, p);  // the recursion may have pushed it out
  if (p == nullptr) return false;
  if (p->count < kMaxItems) {
    for (int i = p->count; i > r; --i) p->items[i] = p->items[i - 1];
    p->items[r] = x;
    ++p->count;
    MarkPageChanged(p);
    return false;
  }
  // Split: of the ten items with X after item R the first five stay, the
  // sixth goes up and the last five go to a new page.
  IndexItem all[kMaxItems + 1];
  for (int i = 0, j = 0; i <= kMaxItems; ++i) all[i] = i == r ? x : p->items[j++];
  int32_t number = 0;
  IndexPage* n = NewPage(index, &number);
  if (n == nullptr) return false;
  for (int i = 0; i < kMinItems; ++i) {
    p->items[i] = all[i];
    n->items[i] = all[kMinItems + 1 + i];
  }
  p->count = kMinItems;
  n->count = kMinItems;
  *up = all[kMinItems];
  n->leftmost = up->child;
  up->child = number;
  MarkPageChanged(n);
  MarkPageChanged(p);
  return true;
}

}  // namespace

void AddKey(IndexFile& index, std::string_view key, int32_t record) {
  const NewPair pair{key.substr(0, index.keyLength), record};
  index.ok = true;
  IndexItem up;
  if (Insert(index, pair, nullptr, 0, index.workRoot, 0, &up) && index.ok) {
    int32_t number = 0;
    IndexPage* root = NewPage(index, &number);
    if (root != nullptr) {
      root->count = 1;
      root->leftmost = index.workRoot;
      root->items[0] = up;
      index.workRoot = number;
      MarkPageChanged(root);
    }
  }
  index.keysAdded = true;
  if (index.ok) {
    index.changeCounter = static_cast<int32_t>(static_cast<uint32_t>(index.changeCounter) + 1000u);
  }
  ++index.generation;
}
