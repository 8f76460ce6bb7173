#pragma once
// The merge of some of an index build's runs on a thread of its own. It
// merges a few chunks of pairs ahead of the one taking them, so that merging
// and loading the tree go on at the same time. The thread shows nothing: a
// run that cannot be read stops it until the taker, having asked the user,
// steps again (the read is tried again) or ends the feed.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "index/key_runs.h"

class MergeFeed : public PairSource {
 public:
  // Starts merging the runs, which must outlive the feed.
  explicit MergeFeed(std::vector<PairSource*> runs);
  // Stops the merge where it is.
  ~MergeFeed() override;
  MergeFeed(const MergeFeed&) = delete;
  MergeFeed& operator=(const MergeFeed&) = delete;

  // The next pair of the merge. A DOS code when a run could not be read:
  // the pairs before the failure have all been given, and the next Step
  // tries the read again.
  int Step(bool* has) override;

 private:
  struct Chunk {
    std::vector<uint8_t> bytes;  // pairs as a run stores them
    size_t used = 0;
    size_t at = 0;  // the taker's place
    bool end = false;
    int code = 0;  // the failure after the pairs
  };
  void Work();
  Chunk* TakeFree();
  void Publish(Chunk* chunk);

  RunMerge merge_;
  std::vector<Chunk> chunks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Chunk*> free_;   // for the merge to fill
  std::vector<Chunk*> ready_;  // filled, the first first
  Chunk* current_ = nullptr;   // the taker's
  bool failed_ = false;        // the taker was given a failure
  bool retry_ = false;
  bool stop_ = false;
  std::thread thread_;
};
