// The steps are NextKey's (index_walk.cpp) on pages read from the file: from
// the entry of the position down the subtree after it to its leftmost leaf,
// or, at the end of a page, up to the first page on the path with an item
// left, and onto the next item there. The pages of the path are kept
// unpacked, one a level, so that going up reads nothing.
#include "index/file_walk.h"

#include <cstring>

#include "dos/data_file.h"
#include "index/index_format.h"
#include "index/page_cache.h"
#include "table/table.h"

namespace {

struct Level {
  int32_t number = 0;
  int item = 0;  // as IndexPathEntry::item
  IndexPage page;
};

// The page as the file holds it, or false when the number lies outside the
// file, the page cannot be read completely at the first attempt or is
// damaged (more than ten items).
bool ReadFromFile(IndexFile& index, int32_t number, IndexPage& page) {
  if (number < 1 || number >= index.recordsInFile) return false;
  const size_t size = static_cast<size_t>(IndexPageSize(index.keyLength));
  uint8_t bytes[kMaxPageSize];
  size_t got = 0;
  if (TryReadAt(index.file, int64_t{number} * static_cast<int64_t>(size), size, bytes, &got) != 0 ||
      got != size)
    return false;
  return UnpackPage(bytes, index.keyLength, page);
}

// The page after child `item` of parent is the one the walk reads once it
// is through the subtree of that child: it is fetched meanwhile.
void PrefetchNextChild(IndexFile& index, const IndexPage& parent, int item) {
  if (item >= parent.count) return;
  const int32_t next = parent.Child(item + 1);
  if (next < 1 || next >= index.recordsInFile) return;
  const int64_t size = IndexPageSize(index.keyLength);
  PrefetchAt(index.file, int64_t{next} * size, static_cast<size_t>(size));
}

}  // namespace

int WalkFile(IndexFile& index, int count, const EntryList& entries) {
  if (multiUser || index.pathDepth == 0 || !ReadsAheadFromView(index.file) ||
      CachedPageCount(index, true) > 0)
    return -1;
  static Level levels[kMaxDepth];
  int depth = index.pathDepth;
  for (int d = 0; d < depth; ++d) {
    levels[d].number = index.path[d].page;
    levels[d].item = index.path[d].item;
    if (!ReadFromFile(index, levels[d].number, levels[d].page)) return -1;
  }
  {
    const Level& bottom = levels[depth - 1];
    if (bottom.item < 1 || bottom.item > bottom.page.count) return -1;
  }
  // The entry landed on last: the order of the next one is checked against it.
  IndexItem last = levels[depth - 1].page.Item(levels[depth - 1].item);
  int taken = 0;
  while (taken < count) {
    // Down the subtree after the entry, to its leftmost leaf; the levels
    // below depth are not part of the position until the step is taken.
    int at = depth;
    int32_t child = levels[at - 1].page.Child(levels[at - 1].item);
    bool failed = false;
    while (child != 0) {
      if (at >= kMaxDepth || !ReadFromFile(index, child, levels[at].page)) {
        failed = true;
        break;
      }
      PrefetchNextChild(index, levels[at - 1].page, levels[at - 1].item);
      levels[at].number = child;
      levels[at].item = 0;
      child = levels[at].page.leftmost;
      ++at;
    }
    if (failed) break;
    while (at > 1 && levels[at - 1].item >= levels[at - 1].page.count) --at;
    Level& level = levels[at - 1];
    if (level.item >= level.page.count) break;  // past the greatest key
    const IndexItem& item = level.page.Item(level.item + 1);
    if (item.record == 0 || CompareKeyBytes(last.key, last.keyLength, item.key, item.keyLength,
                                            last.record, item.record) >= 0)
      break;
    ++level.item;
    depth = at;
    last = item;
    std::memcpy(entries.keys + static_cast<size_t>(taken) * entries.keyStride, item.key,
                item.keyLength);
    entries.keyLengths[taken] = item.keyLength;
    entries.records[taken] = item.record;
    ++taken;
  }
  for (int d = 0; d < depth; ++d) index.path[d] = IndexPathEntry{levels[d].number, levels[d].item};
  index.pathDepth = depth;
  if (taken > 0) {
    currentKey.assign(last.key, last.keyLength);
    currentRecord = last.record;
  }
  return taken;
}
