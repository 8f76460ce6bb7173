#pragma once
// The (key, record) pairs of an index build, sorted in a fixed amount of
// memory: they are gathered in memory, and each time the memory is full the
// pairs there are sorted and written as one run to a scratch file
// (host/temp_file.h, the format in index/key_runs.h); at the end the runs
// are merged. A build whose pairs all fit in memory writes no scratch file
// at all.
//
// With more than one core, the runs are sorted and written on worker
// threads while the caller goes on adding, and groups of runs are merged on
// threads of their own, a little ahead of the caller, who merges the groups
// as it takes its pairs. The order is the
// same whatever the threads: every pair has its place (key, then record).
// Messages and questions (a full or failing scratch disk) come on the
// caller's thread only, as with one thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/temp_file.h"
#include "index/record_keys.h"

// The memory a sort may take for its pairs: that of some 450,000 keys of
// 1 to 30 characters. Taken as the pairs come and given back at the end;
// the merge takes at most half as much again for reading its runs.
inline constexpr size_t kDefaultIndexBuildMemory = size_t{16} << 20;
// The memory limit of the sorts that follow; 0 for the default.
void SetIndexBuildMemory(size_t bytes);
size_t IndexBuildMemory();

// The most worker threads a sort uses besides the caller's.
inline constexpr int kMostSortWorkers = 3;
// The worker threads of the sorts that follow: -1 for one less than the
// cores the process may use (at most kMostSortWorkers), 0 for none.
void SetIndexBuildThreads(int workers);
int IndexBuildWorkers();

struct SortedKey {
  const char* key = nullptr;
  int length = 0;
  int32_t record = 0;
};

struct SortPairs;
class SortRun;
class RunMerge;
class PairSource;
class MergeFeed;

class KeySorter {
 public:
  explicit KeySorter(size_t memory);
  ~KeySorter();
  KeySorter(const KeySorter&) = delete;
  KeySorter& operator=(const KeySorter&) = delete;

  // Adds a pair (key at most 30 bytes; records in ascending order). False
  // when a run could not be written; the failure was shown with the prefix
  // "Schrijven naar " and the scratch directory.
  bool Add(const char* key, int length, int32_t record);
  // With workers: adds the keys of a block of records, which follow every
  // record added before; a worker cuts them, sorts them and writes them as
  // one run. The block must hold at most BlockRoom records. False as for
  // Add.
  bool AddBlock(std::shared_ptr<const RecordBlock> block, const RecordKeyCut& cut);
  // The most records of a block whose keys of the given length fit one
  // buffer.
  int32_t BlockRoom(int keyLength) const;
  int Workers() const { return workers_; }
  // Ends the adding and readies the merge. False as for Add.
  bool Finish();
  // After Finish: the next pair in order, valid until the next call. False
  // at the end, and when a run could not be read (Failed(); the failure was
  // shown with the prefix "Lezen ").
  bool Next(SortedKey* pair);
  bool Failed() const { return failed_; }

  int64_t Count() const { return count_; }
  int Runs() const { return static_cast<int>(runs_.size()); }

 private:
  class Spill;
  bool HandOver();
  std::unique_ptr<SortPairs> FreeBuffer();
  bool Collect();
  int Take(SortedKey* pair, bool* has);

  int workers_;
  size_t pairRoom_;                               // room for pairs in memory, a buffer
  size_t keyBytes_;                               // room for key bytes, a buffer
  std::unique_ptr<SortPairs> pairs_;              // being added to
  std::vector<std::unique_ptr<SortPairs>> free_;  // buffers written, to fill again
  std::vector<std::unique_ptr<Spill>> spills_;    // being written, the oldest first
  std::vector<std::unique_ptr<SortRun>> runs_;
  std::vector<std::unique_ptr<MergeFeed>> feeds_;  // merging groups of runs
  std::unique_ptr<RunMerge> merge_;
  PairSource* only_ = nullptr;  // instead of merge_, a single source
  size_t next_ = 0;             // without runs: the next of the sorted pairs
  int64_t count_ = 0;
  bool failed_ = false;
  bool finished_ = false;
};
