// The in-memory tree of an index build.
//
// All leaves of a B-tree are on one level, so a page stays a leaf or an
// upper page all its life, and the two kinds are kept apart: a leaf needs
// no children and fits two cache lines. A page keeps its items in columns:
// the first eight bytes of each key (big-endian, zero-padded) together, so
// that finding the place of a key in a page compares numbers; the whole key
// is looked at only when those eight bytes are equal. Upper pages refer to
// their children by their place among the leaves (children of height 1) or
// among the upper pages, so that a descent needs no lookup; each page also
// knows the number it has in the file.
//
// Keys are kept once, in blocks, each as
//   0  4  record number
//   4  1  key length n
//   5  n  key bytes
// and pages refer to them by offset (block * 256 KB + offset in the block).
#include "index/index_builder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "dos/data_file.h"
#include "index/index_format.h"
#include "index/page_cache.h"

namespace {

size_t buildMemory = kDefaultIndexBuildMemory;

constexpr uint64_t kNoPrefix = ~uint64_t{0};  // items beyond the count

// The first eight bytes of key as a number that orders as the bytes do;
// equal numbers say nothing (a shorter key is padded with zeros).
uint64_t PrefixOf(const char* key, int length) {
  uint8_t bytes[8] = {};
  std::memcpy(bytes, key, static_cast<size_t>(std::min(length, 8)));
  uint64_t prefix = 0;
  for (uint8_t b : bytes) prefix = prefix << 8 | b;
  return prefix;
}

int32_t RecordOf(const uint8_t* stored) {
  int32_t record;
  std::memcpy(&record, stored, 4);
  return record;
}

// Runs allocate with the program's out-of-memory handler out of the way:
// memory that cannot be had ends the in-memory build, not the program.
template <typename Allocate>
bool TryAllocate(Allocate allocate) {
  const std::new_handler handler = std::set_new_handler(nullptr);
  bool ok = true;
  try {
    allocate();
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  std::set_new_handler(handler);
  return ok;
}

// Prefetching helpers are inlined where they are used: a function that only
// prefetches counts as one without effects, and its calls are left out.
template <typename Page>
[[gnu::always_inline]] inline void Prefetch(const Page& page) {
  const char* bytes = reinterpret_cast<const char*>(&page);
  for (size_t at = 0; at < sizeof(Page); at += 64) __builtin_prefetch(bytes + at);
}

}  // namespace

void SetIndexBuildMemory(size_t bytes) {
  buildMemory = bytes == 0 ? kDefaultIndexBuildMemory : bytes;
}
size_t IndexBuildMemory() { return buildMemory; }

struct alignas(64) IndexBuilder::Leaf {
  uint64_t prefix[kMaxItems];
  uint32_t key[kMaxItems];
  int32_t number;
  uint8_t count;
};

struct alignas(64) IndexBuilder::Inner {
  uint64_t prefix[kMaxItems];
  int32_t child[kMaxItems];
  int32_t leftmost;
  uint32_t key[kMaxItems];
  int32_t number;
  uint8_t count;
  uint8_t height;  // 1: the children are leaves
};

// One item on its way between pages; child -1 for an item of a leaf.
struct IndexBuilder::Item {
  uint64_t prefix;
  uint32_t key;
  int32_t child;
};

template <typename T>
size_t IndexBuilder::Blocks<T>::Needed(int32_t more) const {
  const size_t wanted =
      (static_cast<size_t>(count) + static_cast<size_t>(more) + kPerBlock - 1) >> kShift;
  return wanted > blocks.size() ? (wanted - blocks.size()) * kPerBlock * sizeof(T) : 0;
}

template <typename T>
void IndexBuilder::Blocks<T>::Reserve(int32_t more) {
  while (blocks.size() * kPerBlock < static_cast<size_t>(count) + static_cast<size_t>(more))
    blocks.push_back(std::make_unique_for_overwrite<T[]>(kPerBlock));
}

IndexBuilder::IndexBuilder(size_t memoryLimit) : memoryLimit_(memoryLimit) {
  static_assert(sizeof(Leaf) == 128, "a leaf fills two cache lines");
  // Key offsets are 32-bit.
  memoryLimit_ = std::min<size_t>(memoryLimit_, size_t{1} << 31);
}

IndexBuilder::~IndexBuilder() = default;

size_t IndexBuilder::MemoryUsed() const {
  return leaves_.Bytes() + inners_.Bytes() + keyBlocks_.size() * kKeyBlockBytes;
}

const uint8_t* IndexBuilder::KeyAt(uint32_t offset) const {
  return keyBlocks_[offset >> kKeyBlockShift].get() + (offset & (kKeyBlockBytes - 1));
}

void IndexBuilder::Clear() {
  leaves_ = {};
  inners_ = {};
  keyBlocks_.clear();
  keyBlocks_.shrink_to_fit();
  keyUsed_ = 0;
  pageCount_ = 0;
  root_ = -1;
  depth_ = 0;
  keys_ = 0;
}

bool IndexBuilder::Room(int length) {
  if (depth_ + 1 >= kMaxDepth) return false;
  const bool newKeyBlock = keyBlocks_.empty() || keyUsed_ + 5 + length > kKeyBlockBytes;
  // The key may split a leaf and a page on every level above, and add a root.
  const size_t needed =
      (newKeyBlock ? kKeyBlockBytes : 0) + leaves_.Needed(1) + inners_.Needed(depth_ + 1);
  if (MemoryUsed() + needed > memoryLimit_) return false;
  return TryAllocate([&] {
    if (newKeyBlock) {
      keyBlocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kKeyBlockBytes));
      keyUsed_ = 0;
    }
    leaves_.Reserve(1);
    inners_.Reserve(depth_ + 1);
  });
}

uint32_t IndexBuilder::StoreKey(const char* key, int length, int32_t record) {
  const auto block = static_cast<uint32_t>(keyBlocks_.size() - 1);
  uint8_t* at = keyBlocks_.back().get() + keyUsed_;
  std::memcpy(at, &record, 4);
  at[4] = static_cast<uint8_t>(length);
  std::memcpy(at + 5, key, static_cast<size_t>(length));
  const uint32_t offset = block << kKeyBlockShift | keyUsed_;
  keyUsed_ += 5 + static_cast<uint32_t>(length);
  return offset;
}

int32_t IndexBuilder::NewLeaf() {
  const int32_t at = leaves_.count++;
  Leaf& leaf = leaves_[at];
  std::fill(std::begin(leaf.prefix), std::end(leaf.prefix), kNoPrefix);
  std::fill(std::begin(leaf.key), std::end(leaf.key), 0);
  leaf.number = ++pageCount_;
  leaf.count = 0;
  return at;
}

int32_t IndexBuilder::NewInner(uint8_t height) {
  const int32_t at = inners_.count++;
  Inner& inner = inners_[at];
  std::fill(std::begin(inner.prefix), std::end(inner.prefix), kNoPrefix);
  std::fill(std::begin(inner.child), std::end(inner.child), 0);
  std::fill(std::begin(inner.key), std::end(inner.key), 0);
  inner.leftmost = 0;
  inner.number = ++pageCount_;
  inner.count = 0;
  inner.height = height;
  return at;
}

// The number of items of page that come before (key, record): those whose
// prefix is smaller, and of those with an equal prefix the ones that do not
// come after it when the whole keys are compared.
template <typename Page>
int IndexBuilder::Before(const Page& page, uint64_t prefix, uint32_t key, int32_t record) const {
  int before = 0;
  for (int i = 0; i < kMaxItems; ++i) before += page.prefix[i] < prefix ? 1 : 0;
  if (before >= page.count || page.prefix[before] != prefix) return before;
  const uint8_t* text = KeyAt(key);
  do {
    const uint8_t* item = KeyAt(page.key[before]);
    if (CompareKeyBytes(reinterpret_cast<const char*>(text + 5), text[4],
                        reinterpret_cast<const char*>(item + 5), item[4], record,
                        RecordOf(item)) < 0)
      break;
    ++before;
  } while (before < page.count && page.prefix[before] == prefix);
  return before;
}

bool IndexBuilder::Add(const char* key, int length, int32_t record) {
  length = std::clamp(length, 0, kMaxKeyLength);
  if (!Room(length)) return false;
  Insert(PrefixOf(key, length), StoreKey(key, length, record), record);
  ++keys_;
  return true;
}

namespace {

template <typename Page>
void SetItem(Page& page, int i, uint64_t prefix, uint32_t key) {
  page.prefix[i] = prefix;
  page.key[i] = key;
}

// Puts item into page (not full) as item number `before`.
template <typename Page, typename Item>
void PutItem(Page& page, int before, const Item& item) {
  for (int i = page.count; i > before; --i) SetItem(page, i, page.prefix[i - 1], page.key[i - 1]);
  SetItem(page, before, item.prefix, item.key);
  if constexpr (requires { page.child; }) {
    for (int i = page.count; i > before; --i) page.child[i] = page.child[i - 1];
    page.child[before] = item.child;
  }
  ++page.count;
}

// Splits the full page with item as item number `before`: of the eleven the
// first five stay, the last five go to fresh (a new page) and the sixth is
// given back to go up a level.
template <typename Page, typename Item>
Item Split(Page& page, int before, const Item& item, Page& fresh) {
  Item all[kMaxItems + 1];
  for (int i = 0, j = 0; i <= kMaxItems; ++i) {
    if (i == before) {
      all[i] = item;
      continue;
    }
    all[i] = Item{page.prefix[j], page.key[j], -1};
    if constexpr (requires { page.child; }) all[i].child = page.child[j];
    ++j;
  }
  for (int i = 0; i < kMinItems; ++i) {
    SetItem(page, i, all[i].prefix, all[i].key);
    SetItem(page, kMinItems + i, kNoPrefix, 0);
    SetItem(fresh, i, all[kMinItems + 1 + i].prefix, all[kMinItems + 1 + i].key);
    if constexpr (requires { page.child; }) {
      page.child[i] = all[i].child;
      page.child[kMinItems + i] = 0;
      fresh.child[i] = all[kMinItems + 1 + i].child;
    }
  }
  page.count = kMinItems;
  fresh.count = kMinItems;
  return all[kMinItems];
}

}  // namespace

void IndexBuilder::Insert(uint64_t prefix, uint32_t key, int32_t record) {
  if (depth_ == 0) {
    root_ = NewLeaf();
    depth_ = 1;
  }
  // Down through the upper pages to the leaf.
  struct Step {
    int32_t page;
    int before;
  };
  Step path[kMaxDepth];
  int32_t at = root_;
  for (int level = 0; level + 1 < depth_; ++level) {
    const Inner& inner = inners_[at];
    const int before = Before(inner, prefix, key, record);
    path[level] = {at, before};
    at = before == 0 ? inner.leftmost : inner.child[before - 1];
    if (level + 2 < depth_)
      Prefetch(inners_[at]);
    else
      Prefetch(leaves_[at]);
  }

  Item x{prefix, key, -1};
  Leaf& leaf = leaves_[at];
  const int before = Before(leaf, prefix, key, record);
  if (leaf.count < kMaxItems) {
    PutItem(leaf, before, x);
    return;
  }
  const int32_t fresh = NewLeaf();
  x = Split(leaves_[at], before, x, leaves_[fresh]);
  x.child = fresh;

  // Up again: the item that came up goes into a page with room, or splits
  // that one too.
  for (int level = depth_ - 2; level >= 0; --level) {
    Inner& inner = inners_[path[level].page];
    if (inner.count < kMaxItems) {
      PutItem(inner, path[level].before, x);
      return;
    }
    const int32_t next = NewInner(inner.height);
    Inner& page = inners_[path[level].page];
    Inner& made = inners_[next];
    x = Split(page, path[level].before, x, made);
    made.leftmost = x.child;
    x.child = next;
  }
  const int32_t top = NewInner(static_cast<uint8_t>(depth_));
  Inner& root = inners_[top];
  root.leftmost = root_;
  PutItem(root, 0, x);
  root_ = top;
  ++depth_;
}

template <typename Page>
[[gnu::always_inline]] inline void IndexBuilder::FetchItems(const Page& page) {
  for (int k = 0; k < page.count; ++k) {
    __builtin_prefetch(KeyAt(page.key[k]));
    if constexpr (requires { page.child; }) {
      if (page.height == 1)
        __builtin_prefetch(&leaves_[page.child[k]].number);
      else
        __builtin_prefetch(&inners_[page.child[k]].number);
    }
  }
}

// The page number of child (a place among the leaves or the upper pages)
// of a page of height `height`.
int32_t IndexBuilder::NumberOf(int32_t child, uint8_t height) {
  return height == 1 ? leaves_[child].number : inners_[child].number;
}

template <typename Page>
void IndexBuilder::Pack(const Page& page, uint8_t height, int keyLength, uint8_t* record) {
  IndexPage unpacked;
  unpacked.count = page.count;
  unpacked.leftmost = 0;
  if constexpr (requires { page.child; }) unpacked.leftmost = NumberOf(page.leftmost, height);
  for (int k = 0; k < page.count; ++k) {
    IndexItem& item = unpacked.items[k];
    const uint8_t* stored = KeyAt(page.key[k]);
    item.record = RecordOf(stored);
    item.child = 0;
    if constexpr (requires { page.child; }) item.child = NumberOf(page.child[k], height);
    item.keyLength = stored[4];
    std::memcpy(item.key, stored + 5, stored[4]);
  }
  PackPage(unpacked, keyLength, record);
}

bool IndexBuilder::WriteTo(IndexFile& index) {
  // Pages go out in the order of their numbers, in runs of up to 256, each
  // run with one transfer. Both kinds are made in that order, so the next
  // page is the next leaf or the next upper page, whichever has the lower
  // number.
  constexpr int kRun = 256;
  constexpr int kKeysAhead = 2;
  const int pageSize = IndexPageSize(index.keyLength);
  std::vector<uint8_t> run(static_cast<size_t>(kRun) * static_cast<size_t>(pageSize));
  int32_t leaf = 0;
  int32_t inner = 0;
  for (int32_t first = 1; first <= pageCount_; first += kRun) {
    const int count = std::min<int32_t>(kRun, pageCount_ - first + 1);
    for (int i = 0; i < count; ++i) {
      uint8_t* record = run.data() + static_cast<size_t>(i) * pageSize;
      const bool isLeaf = leaf < leaves_.count && leaves_[leaf].number == first + i;
      // The keys of a page lie anywhere in the key blocks, and the children
      // of an upper page anywhere among the pages: those of a page a few
      // ahead are fetched meanwhile.
      if (isLeaf && leaf + kKeysAhead < leaves_.count) FetchItems(leaves_[leaf + kKeysAhead]);
      if (!isLeaf && inner + 1 < inners_.count) FetchItems(inners_[inner + 1]);
      if (isLeaf) {
        Pack(leaves_[leaf++], 0, index.keyLength, record);
      } else {
        const Inner& page = inners_[inner++];
        Pack(page, page.height, index.keyLength, record);
      }
    }
    indexCacheCounters.writes += count;
    if (WriteBlocks(index.file, first, static_cast<uint16_t>(count), run.data()) != count) {
      indexOk = false;
      return false;
    }
  }
  index.recordsInFile = pageCount_ + 1;
  index.workRoot = depth_ == 0 ? 0 : depth_ == 1 ? leaves_[root_].number : inners_[root_].number;
  index.changeCounter = static_cast<int32_t>(static_cast<uint32_t>(index.changeCounter) +
                                             1000u * static_cast<uint32_t>(keys_));
  index.pathDepth = 0;
  return true;
}
