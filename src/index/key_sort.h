#pragma once
// The (key, record) pairs of an index build, sorted in a fixed amount of
// memory: they are gathered in memory, and each time the memory is full the
// pairs there are sorted and written as one run to a scratch file
// (host/temp_file.h); at the end the runs are merged. A build whose pairs
// all fit in memory writes no scratch file at all.
//
// A run on its scratch file is a sequence of
//   0  1  key length n (0..30)
//   1  4  record number, little-endian
//   5  n  key bytes
// in the order of the index: by key bytes (a shorter key first when one
// begins the other), then by record number.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/temp_file.h"

// The memory a sort may take for its pairs: that of some 450,000 keys of
// 1 to 30 characters. Taken as the pairs come and given back at the end;
// the merge takes at most half as much again for reading its runs.
inline constexpr size_t kDefaultIndexBuildMemory = size_t{16} << 20;
// The memory limit of the sorts that follow; 0 for the default.
void SetIndexBuildMemory(size_t bytes);
size_t IndexBuildMemory();

struct SortedKey {
  const char* key = nullptr;
  int length = 0;
  int32_t record = 0;
};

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
  struct Pair;
  class Run;
  bool Spill();
  void SortPairs();
  bool Less(int a, int b) const;
  void SiftDown(size_t at);

  size_t keyBytes_;  // room for key bytes in memory
  size_t pairRoom_;  // room for pairs in memory
  std::vector<Pair> pairs_;
  std::vector<uint8_t> keys_;  // each key as its length byte and its bytes
  std::vector<std::unique_ptr<Run>> runs_;
  std::vector<int> heap_;  // runs still in the merge, the smallest pair first
  int last_ = -1;          // the run whose pair Next gave last
  size_t next_ = 0;        // without runs: the next of the sorted pairs
  int64_t count_ = 0;
  bool failed_ = false;
  bool finished_ = false;
};
