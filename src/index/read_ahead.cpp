// Reading ahead of a walk through an index whose pages lie all over the
// file (an index built from keys in random order): the pages the walk will
// come to are found from the position before it comes to them, and read in
// file order (ReadPagesAhead), so that the walk reads them from memory.
//
// From the position (path[0] the root, path[depth - 1] the page of the
// entry), the walk goes on through the subtrees to the right of each level
// of the path, the deepest level first: on the bottom level the children
// from the item of the position on, on every upper level those after its
// item. In a tree whose leaves all lie below levels below the page of the
// position, a child of a page on level d (0 the root) has height
// depth - 2 - d + below, a leaf height 0. Those subtrees, in walk order, are opened level by level:
// the pages of the subtrees of some height are read together, then replaced by their children,
// until only leaves are left among the first that are wanted. A damaged tree only makes the guess
// about what comes next wrong.
#include <algorithm>
#include <vector>

#include "index/read_ahead.h"

#include "index/index_file.h"
#include "index/index_format.h"
#include "index/page_cache.h"

namespace {

struct Subtree {
  int32_t page;
  int height;
};

// Appends the children of page from child `first` on (0: the leftmost)
// with the given height, up to `limit` subtrees in all.
void AddChildren(std::vector<Subtree>& list, const IndexPage& page, int first, int height,
                 size_t limit) {
  for (int i = std::max(first, 0); i <= page.count && list.size() < limit; ++i) {
    const int32_t child = page.Child(i);
    if (child != 0) list.push_back(Subtree{child, height});
  }
}

// Drops the subtrees after those that hold the first limit leaves: every
// page but the root has at least kMinItems items, so a subtree of height h
// has at least (kMinItems + 1)^h leaves.
void KeepWhatHoldsTheLeaves(std::vector<Subtree>& list, size_t limit) {
  size_t leaves = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    size_t least = 1;
    for (int h = 0; h < list[i].height && least < limit; ++h) least *= kMinItems + 1;
    leaves += least;
    if (leaves >= limit) {
      list.resize(i + 1);
      return;
    }
  }
}

}  // namespace

int32_t ReadAheadOfWalk(IndexFile& index, const IndexPathEntry* path, int depth, int leaves) {
  if (depth == 0 || leaves <= 0) return 0;
  // Quiet, and without a trace in the file's outcome.
  const bool ok = index.ok;
  struct OkAgain {
    IndexFile& index;
    bool ok;
    ~OkAgain() { index.ok = ok; }
  } okAgain{index, ok};
  ForgetPagesAhead(index, true);  // those of the last time lie behind the walk
  const size_t limit = static_cast<size_t>(leaves);
  // The levels below the page of the position: none when it is a leaf; a
  // position on an item of an upper page has the subtree to its right
  // still before it.
  int below = 0;
  {
    const IndexPage* page = GetPage(index, path[depth - 1].page, true);
    int32_t child = page != nullptr ? page->Child(path[depth - 1].item) : 0;
    while (child != 0 && below < kMaxDepth) {
      ++below;
      const IndexPage* lower = GetPage(index, child, true);
      child = lower != nullptr ? lower->leftmost : 0;
    }
  }
  // The subtrees in walk order, with their heights.
  std::vector<Subtree> list;
  for (int d = depth - 1; d >= 0 && list.size() < limit; --d) {
    const IndexPathEntry& at = path[d];
    const IndexPage* page = GetPage(index, at.page, true);
    if (page == nullptr) return 0;
    AddChildren(list, *page, d == depth - 1 ? at.item : at.item + 1, depth - 2 - d + below, limit);
  }

  std::vector<int32_t> numbers;
  std::vector<Subtree> opened;
  for (;;) {
    KeepWhatHoldsTheLeaves(list, limit);
    numbers.clear();
    for (const Subtree& s : list) {
      if (s.height > 0) numbers.push_back(s.page);
    }
    if (numbers.empty()) break;
    ReadPagesAhead(index, numbers.data(), static_cast<int>(numbers.size()));
    opened.clear();
    for (const Subtree& s : list) {
      if (opened.size() >= limit) break;
      if (s.height <= 0) {
        opened.push_back(s);
        continue;
      }
      const IndexPage* page = GetPage(index, s.page, true);
      if (page == nullptr) break;  // the walk comes to it itself
      AddChildren(opened, *page, 0, s.height - 1, limit);
    }
    list.swap(opened);
  }
  numbers.clear();
  for (const Subtree& s : list) numbers.push_back(s.page);
  const int read = ReadPagesAhead(index, numbers.data(), static_cast<int>(numbers.size()));
  return read > 0 ? numbers[static_cast<size_t>(read) - 1] : 0;
}
