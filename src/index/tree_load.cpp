// The bottom-up load of an index tree.
//
// A subtree of height h that is not the root holds from m(h) = 6^h - 1 to
// M(h) = 11^h - 1 pairs (5..10 items a page); a root of height h holds from
// 1 (h = 1) or 2 m(h-1) + 1 up to M(h). A page of height h > 1 over n pairs
// gets the fewest children k (at least 6, at least 2 for the root) whose
// subtrees can hold the n - (k - 1) pairs left besides its own items, and
// those are shared out as evenly as can be; every share then lies between
// m(h-1) and M(h-1).
#include "index/tree_load.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dos/data_file.h"
#include "index/index_format.h"
#include "index/page_cache.h"

namespace {

constexpr int kWritePages = 2048;  // pages a transfer, at most
constexpr int kPagesBetweenAsks = 256;

int64_t MostPairs(int height) {
  int64_t most = 0;
  for (int h = 0; h < height; ++h) most = most * 11 + 10;
  return most;
}

class Loader {
 public:
  Loader(IndexFile& index, const std::function<bool(SortedKey*)>& next,
         const std::function<bool()>& keepGoing)
      : index_(index),
        next_(next),
        keepGoing_(keepGoing),
        pageSize_(IndexPageSize(index.keyLength)),
        out_(static_cast<size_t>(kWritePages) * static_cast<size_t>(pageSize_)) {}

  // The page number of the subtree of height over n pairs.
  int32_t Subtree(int height, int64_t n, bool root) {
    IndexPage page;
    page.leftmost = 0;
    if (height == 1) {
      page.count = static_cast<int>(n);
      for (int i = 0; i < page.count && result_ == LoadResult::kDone; ++i) Take(page.items[i]);
      return Finish(page);
    }
    const int64_t most = MostPairs(height - 1);
    int64_t k = root ? 2 : kMinItems + 1;
    while (k * most + (k - 1) < n) ++k;
    const int64_t rest = n - (k - 1);
    const int64_t share = rest / k;
    const int64_t extra = rest % k;
    page.count = static_cast<int>(k - 1);
    page.leftmost = Subtree(height - 1, share + (extra > 0 ? 1 : 0), false);
    for (int i = 0; i < page.count && result_ == LoadResult::kDone; ++i) {
      Take(page.items[i]);
      page.items[i].child = Subtree(height - 1, share + (i + 1 < extra ? 1 : 0), false);
    }
    return Finish(page);
  }

  // Writes what is still buffered.
  void Flush() {
    if (buffered_ == 0 || result_ == LoadResult::kFailed) return;
    indexCacheCounters.writes += buffered_;
    if (WriteBlocks(index_.file, firstBuffered_, static_cast<uint16_t>(buffered_), out_.data()) !=
        buffered_) {
      index_.ok = false;
      result_ = LoadResult::kFailed;
    }
    firstBuffered_ += buffered_;
    buffered_ = 0;
  }

  LoadResult result_ = LoadResult::kDone;
  int32_t pages_ = 0;

 private:
  void Take(IndexItem& item) {
    SortedKey pair;
    if (!next_(&pair)) {
      result_ = LoadResult::kFailed;
      index_.ok = false;
      return;
    }
    item.record = pair.record;
    item.child = 0;
    item.keyLength = static_cast<uint8_t>(std::min<int>(pair.length, index_.keyLength));
    std::memcpy(item.key, pair.key, item.keyLength);
  }

  int32_t Finish(IndexPage& page) {
    if (result_ != LoadResult::kDone) return 0;
    PackPage(page, index_.keyLength, out_.data() + static_cast<size_t>(buffered_) * pageSize_);
    ++buffered_;
    const int32_t number = ++pages_;
    if (buffered_ == kWritePages) Flush();
    if (number % kPagesBetweenAsks == 0 && result_ == LoadResult::kDone && !keepGoing_())
      result_ = LoadResult::kStopped;
    return number;
  }

  IndexFile& index_;
  const std::function<bool(SortedKey*)>& next_;
  const std::function<bool()>& keepGoing_;
  const int pageSize_;
  std::vector<uint8_t> out_;
  int buffered_ = 0;
  int32_t firstBuffered_ = 1;
};

}  // namespace

int LoadedTreeDepth(int64_t pairs) {
  int height = 0;
  while (MostPairs(height) < pairs) ++height;
  return height;
}

LoadResult LoadTree(IndexFile& index, int64_t count, const std::function<bool(SortedKey*)>& next,
                    const std::function<bool()>& keepGoing) {
  Loader loader(index, next, keepGoing);
  int32_t root = 0;
  if (count > 0) root = loader.Subtree(LoadedTreeDepth(count), count, true);
  loader.Flush();
  if (loader.result_ != LoadResult::kDone) return loader.result_;
  index.recordsInFile = loader.pages_ + 1;
  index.workRoot = root;
  index.changeCounter = static_cast<int32_t>(static_cast<uint32_t>(index.changeCounter) +
                                             1000u * static_cast<uint32_t>(count));
  index.keysAdded = true;
  ++index.generation;
  return LoadResult::kDone;
}
