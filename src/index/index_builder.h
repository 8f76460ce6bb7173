#pragma once
// The tree of an index being built, held in memory while it fits in a fixed
// amount of it. Keys go in as AddKey puts them into a new file, with the
// same splits and the same page numbers, so that the pages written at the
// end are byte for byte the pages AddKey would have left in the file. The
// pages are laid out for the descent alone (no page cache, no lookup of
// page numbers), which makes a build several times faster than through the
// cache. When the memory is used up the pages built so far go to the file
// and the build goes on through AddKey.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "index/index_file.h"

// The memory an index build may take besides the page cache, at most: that
// of an index of about a million keys of up to 30 characters. Taken as the
// tree grows and given back when the build ends.
inline constexpr size_t kDefaultIndexBuildMemory = size_t{64} << 20;
// The memory limit of the builds that follow; 0 for the default. A limit
// below that of one block of pages and one of keys keeps no tree in memory:
// every key then goes through the page cache.
void SetIndexBuildMemory(size_t bytes);
size_t IndexBuildMemory();

class IndexBuilder {
 public:
  explicit IndexBuilder(size_t memoryLimit);
  ~IndexBuilder();
  IndexBuilder(const IndexBuilder&) = delete;
  IndexBuilder& operator=(const IndexBuilder&) = delete;

  // Adds (key, record) as AddKey adds it to a new file (key at most 30
  // bytes). False, with nothing changed, when the memory limit leaves no
  // room for the key and the pages it may split off.
  bool Add(const char* key, int length, int32_t record);
  // Writes every page into index, a file just made by MakeIndex with no
  // pages yet, and leaves index as AddKey would have left it: recordsInFile,
  // workRoot and changeCounter. False with indexOk false when a write failed.
  bool WriteTo(IndexFile& index);
  // Forgets the tree and gives its memory back.
  void Clear();

  int32_t PageCount() const { return pageCount_; }
  size_t MemoryUsed() const;

 private:
  struct Leaf;
  struct Inner;
  struct Item;
  // Pages of one kind in blocks that never move: entry i is entry
  // i % kPerBlock of block i / kPerBlock.
  template <typename T>
  struct Blocks {
    static constexpr int kShift = 10;
    static constexpr size_t kPerBlock = size_t{1} << kShift;
    std::vector<std::unique_ptr<T[]>> blocks;
    int32_t count = 0;
    T& operator[](int32_t i) {
      return blocks[static_cast<size_t>(i) >> kShift][static_cast<size_t>(i) & (kPerBlock - 1)];
    }
    size_t Bytes() const { return blocks.size() * kPerBlock * sizeof(T); }
    // Bytes more for room for `more` entries.
    size_t Needed(int32_t more) const;
    void Reserve(int32_t more);
  };
  static constexpr int kKeyBlockShift = 18;  // 256 KB of keys a block
  static constexpr size_t kKeyBlockBytes = size_t{1} << kKeyBlockShift;

  const uint8_t* KeyAt(uint32_t offset) const;
  bool Room(int length);
  uint32_t StoreKey(const char* key, int length, int32_t record);
  int32_t NewLeaf();
  int32_t NewInner(uint8_t height);
  template <typename Page>
  int Before(const Page& page, uint64_t prefix, uint32_t key, int32_t record) const;
  void Insert(uint64_t prefix, uint32_t key, int32_t record);
  int32_t NumberOf(int32_t child, uint8_t height);
  template <typename Page>
  void FetchItems(const Page& page);
  template <typename Page>
  void Pack(const Page& page, uint8_t height, int keyLength, uint8_t* record);

  size_t memoryLimit_;
  Blocks<Leaf> leaves_;
  Blocks<Inner> inners_;
  std::vector<std::unique_ptr<uint8_t[]>> keyBlocks_;
  uint32_t keyUsed_ = 0;   // bytes used in the last key block
  int32_t pageCount_ = 0;  // page numbers 1..pageCount_ are given out
  int32_t root_ = -1;      // the root: a leaf while depth_ is 1, else an inner page
  int depth_ = 0;          // levels of the tree; 0: empty
  int64_t keys_ = 0;
};
