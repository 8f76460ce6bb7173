// The in-memory tree of an index build. A page keeps its items in columns:
// the first eight bytes of each key (big-endian, zero-padded) together, so
// that finding the place of a key in a page reads two cache lines and
// compares numbers; the whole key is looked at only when those eight bytes
// are equal. Keys are kept once, in blocks, as a length byte followed by
// the key's bytes; pages refer to them by offset. Page p is entry p % 1024
// of page block p / 1024, so a page number needs no lookup.
#include "index/index_builder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <cstdlib>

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

}  // namespace

void SetIndexBuildMemory(size_t bytes) { buildMemory = bytes == 0 ? kDefaultIndexBuildMemory : bytes; }
size_t IndexBuildMemory() { return buildMemory; }

struct IndexBuilder::Page {
  uint8_t count;
  int32_t leftmost;
  uint64_t prefix[kMaxItems];
  int32_t child[kMaxItems];
  int32_t record[kMaxItems];
  uint32_t key[kMaxItems];
};

namespace {

// One item on its way between pages.
struct Item {
  uint64_t prefix;
  int32_t child;
  int32_t record;
  uint32_t key;
};

}  // namespace

IndexBuilder::IndexBuilder(size_t memoryLimit) : memoryLimit_(memoryLimit) {
  // Key offsets are 32-bit.
  memoryLimit_ = std::min<size_t>(memoryLimit_, size_t{1} << 31);
}

IndexBuilder::~IndexBuilder() = default;

size_t IndexBuilder::MemoryUsed() const {
  return pageBlocks_.size() * kPagesPerBlock * sizeof(Page) + keyBlocks_.size() * kKeyBlockBytes;
}

IndexBuilder::Page& IndexBuilder::PageAt(int32_t number) {
  const auto n = static_cast<size_t>(number);
  return pageBlocks_[n >> kPageBlockShift][n & (kPagesPerBlock - 1)];
}

const uint8_t* IndexBuilder::KeyAt(uint32_t offset) const {
  return keyBlocks_[offset >> kKeyBlockShift].get() + (offset & (kKeyBlockBytes - 1));
}

void IndexBuilder::Clear() {
  pageBlocks_.clear();
  pageBlocks_.shrink_to_fit();
  keyBlocks_.clear();
  keyBlocks_.shrink_to_fit();
  keyUsed_ = 0;
  pageCount_ = 0;
  root_ = 0;
  depth_ = 0;
  keys_ = 0;
}

bool IndexBuilder::Room(int length) {
  if (depth_ + 1 >= kMaxDepth) return false;
  const bool newKeyBlock = keyBlocks_.empty() || keyUsed_ + 1 + length > kKeyBlockBytes;
  // The key may split a page on every level and add a root.
  const size_t lastPage = static_cast<size_t>(pageCount_) + static_cast<size_t>(depth_) + 1;
  const size_t pageBlocks = (lastPage >> kPageBlockShift) + 1;
  const size_t newPageBlocks = pageBlocks > pageBlocks_.size() ? pageBlocks - pageBlocks_.size() : 0;
  const size_t needed = (newKeyBlock ? kKeyBlockBytes : 0) + newPageBlocks * kPagesPerBlock * sizeof(Page);
  if (MemoryUsed() + needed > memoryLimit_) return false;
  return TryAllocate([&] {
    if (newKeyBlock) {
      keyBlocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kKeyBlockBytes));
      keyUsed_ = 0;
    }
    while (pageBlocks_.size() < pageBlocks)
      pageBlocks_.push_back(std::make_unique_for_overwrite<Page[]>(kPagesPerBlock));
  });
}

uint32_t IndexBuilder::StoreKey(const char* key, int length) {
  const auto block = static_cast<uint32_t>(keyBlocks_.size() - 1);
  uint8_t* at = keyBlocks_.back().get() + keyUsed_;
  at[0] = static_cast<uint8_t>(length);
  std::memcpy(at + 1, key, static_cast<size_t>(length));
  const uint32_t offset = block << kKeyBlockShift | keyUsed_;
  keyUsed_ += 1 + static_cast<uint32_t>(length);
  return offset;
}

int32_t IndexBuilder::NewPage() {
  const int32_t number = ++pageCount_;
  Page& page = PageAt(number);
  page.count = 0;
  page.leftmost = 0;
  std::fill(std::begin(page.prefix), std::end(page.prefix), kNoPrefix);
  std::fill(std::begin(page.child), std::end(page.child), 0);
  std::fill(std::begin(page.record), std::end(page.record), 0);
  std::fill(std::begin(page.key), std::end(page.key), 0);
  return number;
}

// The number of items of page that come before (key, record): those whose
// prefix is smaller, and of those with an equal prefix the ones that do not
// come after it when the whole keys are compared.
int IndexBuilder::Before(const Page& page, uint64_t prefix, uint32_t key, int32_t record) const {
  int before = 0;
  for (int i = 0; i < kMaxItems; ++i) before += page.prefix[i] < prefix ? 1 : 0;
  if (before >= page.count || page.prefix[before] != prefix) return before;
  const auto* text = reinterpret_cast<const char*>(KeyAt(key));
  do {
    const auto* item = reinterpret_cast<const char*>(KeyAt(page.key[before]));
    if (CompareKeyBytes(text + 1, static_cast<uint8_t>(text[0]), item + 1, static_cast<uint8_t>(item[0]),
                        record, page.record[before]) < 0)
      break;
    ++before;
  } while (before < page.count && page.prefix[before] == prefix);
  return before;
}

namespace {

template <typename Page>
Item ItemOf(const Page& page, int i) {
  return Item{page.prefix[i], page.child[i], page.record[i], page.key[i]};
}

template <typename Page>
void SetItem(Page& page, int i, const Item& item) {
  page.prefix[i] = item.prefix;
  page.child[i] = item.child;
  page.record[i] = item.record;
  page.key[i] = item.key;
}

template <typename Page>
int32_t ChildOf(const Page& page, int before) {
  return before == 0 ? page.leftmost : page.child[before - 1];
}

template <typename Page>
void Prefetch(const Page& page) {
  const char* bytes = reinterpret_cast<const char*>(&page);
  for (size_t at = 0; at < sizeof(Page); at += 64) __builtin_prefetch(bytes + at);
  __builtin_prefetch(bytes + sizeof(Page) - 1);
}

}  // namespace

bool IndexBuilder::Add(const char* key, int length, int32_t record) {
  length = std::clamp(length, 0, kMaxKeyLength);
  if (!Room(length)) return false;
  Insert(PrefixOf(key, length), StoreKey(key, length), record);
  ++keys_;
  return true;
}

void IndexBuilder::Insert(uint64_t prefix, uint32_t key, int32_t record) {
  struct Step {
    int32_t page;
    int before;
  };
  Step path[kMaxDepth];
  int levels = 0;
  for (int32_t number = root_; number != 0;) {
    const Page& page = PageAt(number);
    const int before = Before(page, prefix, key, record);
    path[levels++] = {number, before};
    number = ChildOf(page, before);
    if (number != 0) Prefetch(PageAt(number));
  }

  // From the leaf up: the item goes into a page with room, or splits a full
  // one: of its ten items with the new one the first five stay, the sixth
  // goes up a level and the last five go to a new page.
  Item x{prefix, 0, record, key};
  while (levels > 0) {
    const Step step = path[--levels];
    Page& page = PageAt(step.page);
    if (page.count < kMaxItems) {
      for (int i = page.count; i > step.before; --i) SetItem(page, i, ItemOf(page, i - 1));
      SetItem(page, step.before, x);
      ++page.count;
      return;
    }
    Item all[kMaxItems + 1];
    for (int i = 0, j = 0; i <= kMaxItems; ++i) all[i] = i == step.before ? x : ItemOf(page, j++);
    const int32_t number = NewPage();
    Page& fresh = PageAt(number);
    for (int i = 0; i < kMinItems; ++i) {
      SetItem(page, i, all[i]);
      SetItem(page, kMinItems + i, Item{kNoPrefix, 0, 0, 0});
      SetItem(fresh, i, all[kMinItems + 1 + i]);
    }
    page.count = kMinItems;
    fresh.count = kMinItems;
    x = all[kMinItems];
    fresh.leftmost = x.child;
    x.child = number;
  }
  const int32_t number = NewPage();
  Page& top = PageAt(number);
  top.count = 1;
  top.leftmost = root_;
  SetItem(top, 0, x);
  root_ = number;
  ++depth_;
}

bool IndexBuilder::WriteTo(IndexFile& index) {
  // Pages go out in runs of up to 256, each run with one transfer.
  constexpr int kRun = 256;
  constexpr int kKeysAhead = 4;
  const int pageSize = IndexPageSize(index.keyLength);
  std::vector<uint8_t> run(static_cast<size_t>(kRun) * static_cast<size_t>(pageSize));
  IndexPage unpacked;
  for (int32_t first = 1; first <= pageCount_; first += kRun) {
    const int count = std::min<int32_t>(kRun, pageCount_ - first + 1);
    for (int i = 0; i < count; ++i) {
      // The keys of a page lie anywhere in the key blocks: those of a page
      // a few ahead are fetched meanwhile.
      if (first + i + kKeysAhead <= pageCount_) {
        const Page& ahead = PageAt(first + i + kKeysAhead);
        for (int k = 0; k < ahead.count; ++k) __builtin_prefetch(KeyAt(ahead.key[k]));
      }
      const Page& page = PageAt(first + i);
      unpacked.count = page.count;
      unpacked.leftmost = page.leftmost;
      for (int k = 0; k < page.count; ++k) {
        IndexItem& item = unpacked.items[k];
        item.record = page.record[k];
        item.child = page.child[k];
        const uint8_t* stored = KeyAt(page.key[k]);
        item.keyLength = stored[0];
        std::memcpy(item.key, stored + 1, stored[0]);
      }
      PackPage(unpacked, index.keyLength, run.data() + static_cast<size_t>(i) * pageSize);
    }
    indexCacheCounters.writes += count;
    if (WriteBlocks(index.file, first, static_cast<uint16_t>(count), run.data()) != count) {
      indexOk = false;
      return false;
    }
  }
  index.recordsInFile = pageCount_ + 1;
  index.workRoot = root_;
  index.changeCounter = static_cast<int32_t>(static_cast<uint32_t>(index.changeCounter) +
                                             1000u * static_cast<uint32_t>(keys_));
  index.pathDepth = 0;
  return true;
}
