// Sorting the pairs of an index build: runs in memory, written to scratch
// files (on worker threads where there are cores for them), then merged.
#include "index/key_sort.h"

#include <algorithm>
#include <string>
#include <thread>

#include "dos/io_result.h"
#include "host/file_system.h"
#include "host/processors.h"
#include "index/index_format.h"
#include "index/key_runs.h"
#include "index/merge_feed.h"

namespace {

size_t buildMemory = kDefaultIndexBuildMemory;
int buildWorkers = -1;

constexpr size_t kMostRunReadBytes = size_t{256} << 10;
constexpr size_t kLeastRunReadBytes = size_t{4} << 10;

std::string ScratchName() {
  const std::string dir = host::TempDirectory();
  const std::string dos = host::TheFileSystem().DosPathOf(dir);
  return dos.empty() ? dir : dos;
}

// The failure of a scratch-file transfer, shown as the file layer shows its
// own (with the retry question where it is due). True to try again.
bool TryAgain(int code, const char* prefix) {
  return code != host::kDosOk && !CheckIoResult(static_cast<uint8_t>(code), prefix + ScratchName());
}

}  // namespace

void SetIndexBuildMemory(size_t bytes) {
  buildMemory = bytes == 0 ? kDefaultIndexBuildMemory : bytes;
}
size_t IndexBuildMemory() { return buildMemory; }

void SetIndexBuildThreads(int workers) { buildWorkers = std::min(workers, kMostSortWorkers); }
int IndexBuildWorkers() {
  if (buildWorkers >= 0) return buildWorkers;
  return std::clamp(host::UsableCores() - 1, 0, kMostSortWorkers);
}

// The pairs of one full buffer on their way to a run: sorted and written
// on a thread of their own, or at once on the caller's. Given a block of
// records, the thread first cuts their keys into the buffer.
class KeySorter::Spill {
 public:
  Spill(std::unique_ptr<SortPairs> pairs, bool onThread,
        std::shared_ptr<const RecordBlock> block = nullptr, RecordKeyCut cut = {})
      : pairs_(std::move(pairs)),
        run_(std::make_unique<SortRun>()),
        block_(std::move(block)),
        cut_(cut) {
    if (onThread) {
      thread_ = std::thread([this] { code_ = Work(); });
    } else {
      code_ = Work();
    }
  }
  ~Spill() {
    if (thread_.joinable()) thread_.join();
  }
  // Sorts the pairs (once) and writes what is left of them. A DOS code.
  int Work() {
    if (block_ != nullptr) {
      CutKeys();
      block_.reset();  // its memory goes as soon as its keys are cut
    }
    if (!sorted_) {
      pairs_->Sort();
      sorted_ = true;
    }
    return run_->Write(*pairs_);
  }
  // The code of the work begun at the start, when it is done.
  int Wait() {
    if (thread_.joinable()) thread_.join();
    return code_;
  }
  std::unique_ptr<SortRun> TakeRun() { return std::move(run_); }
  std::unique_ptr<SortPairs> TakePairs() { return std::move(pairs_); }
  size_t Pairs() const { return pairs_->pairs.size(); }
  // The pairs cut from the block (none were added by the caller then).
  size_t CutPairs() const { return cutPairs_; }

 private:
  void CutKeys() {
    const RecordBlock& block = *block_;
    const char* record = block.bytes.data();
    char key[kMaxKeyLength];
    for (int32_t i = 0; i < block.count; ++i, record += block.recordLength) {
      const int length = CutRecordKey(cut_, record, block.recordLength, key);
      if (length >= 0) pairs_->Add(key, length, block.first + i);
    }
    cutPairs_ = pairs_->pairs.size();
  }

  std::unique_ptr<SortPairs> pairs_;
  std::unique_ptr<SortRun> run_;
  std::shared_ptr<const RecordBlock> block_;  // until its keys are in pairs_
  RecordKeyCut cut_;
  size_t cutPairs_ = 0;
  bool sorted_ = false;
  int code_ = host::kDosOk;
  std::thread thread_;
};

KeySorter::KeySorter(size_t memory) : workers_(IndexBuildWorkers()) {
  memory = std::max(memory, size_t{4096});
  // The memory is shared by the buffer being filled and those being
  // written. Keys of 1 to 30 characters take some 16 bytes and their pair
  // as much.
  const size_t buffer = memory / static_cast<size_t>(workers_ + 1);
  keyBytes_ = std::max(buffer / 2, size_t{1} + kMaxKeyLength);
  pairRoom_ = std::max(buffer / 2 / sizeof(SortPairs::Pair), size_t{1});
}

KeySorter::~KeySorter() {
  merge_.reset();
  feeds_.clear();  // their threads read the runs
  spills_.clear();
}

bool KeySorter::Add(const char* key, int length, int32_t record) {
  length = std::clamp(length, 0, kMaxKeyLength);
  if (pairs_ != nullptr && (pairs_->pairs.size() >= pairRoom_ ||
                            pairs_->keys.size() + 1 + static_cast<size_t>(length) > keyBytes_)) {
    if (!HandOver()) return false;
  }
  if (pairs_ == nullptr) pairs_ = FreeBuffer();
  pairs_->Add(key, length, record);
  ++count_;
  return true;
}

std::unique_ptr<SortPairs> KeySorter::FreeBuffer() {
  if (free_.empty()) {
    auto pairs = std::make_unique<SortPairs>();
    pairs->pairs.reserve(pairRoom_);
    pairs->keys.reserve(keyBytes_);
    return pairs;
  }
  auto pairs = std::move(free_.back());
  free_.pop_back();
  return pairs;
}

int32_t KeySorter::BlockRoom(int keyLength) const {
  const size_t each = size_t{1} + static_cast<size_t>(std::clamp(keyLength, 1, kMaxKeyLength));
  return static_cast<int32_t>(
      std::clamp<size_t>(std::min(pairRoom_, keyBytes_ / each), 1, size_t{INT32_MAX}));
}

bool KeySorter::AddBlock(std::shared_ptr<const RecordBlock> block, const RecordKeyCut& cut) {
  if (failed_) return false;
  // The pairs added before go first, as a run of their own.
  if (pairs_ != nullptr && !pairs_->pairs.empty() && !HandOver()) return false;
  if (static_cast<int>(spills_.size()) >= std::max(workers_, 1) && !Collect()) return false;
  std::unique_ptr<SortPairs> pairs = pairs_ != nullptr ? std::move(pairs_) : FreeBuffer();
  spills_.push_back(std::make_unique<Spill>(std::move(pairs), workers_ > 0, std::move(block), cut));
  if (workers_ == 0) return Collect();
  return true;
}

// The full buffer goes to be written as a run: on a worker when there is
// one (waiting for the oldest when all are busy), otherwise at once.
bool KeySorter::HandOver() {
  if (workers_ == 0) {
    spills_.push_back(std::make_unique<Spill>(std::move(pairs_), false));
    return Collect();
  }
  if (static_cast<int>(spills_.size()) >= workers_ && !Collect()) return false;
  spills_.push_back(std::make_unique<Spill>(std::move(pairs_), true));
  return true;
}

// The oldest run being written, once it is: a failure is shown here, with
// the retry question, and what is left is written on this thread.
bool KeySorter::Collect() {
  Spill& spill = *spills_.front();
  int code = spill.Wait();
  while (TryAgain(code, "Schrijven naar ")) code = spill.Work();
  if (code != host::kDosOk) {
    failed_ = true;
    return false;
  }
  count_ += static_cast<int64_t>(spill.CutPairs());
  // A block of deleted records only leaves no run.
  if (spill.Pairs() > 0) runs_.push_back(spill.TakeRun());
  free_.push_back(spill.TakePairs());
  free_.back()->Clear();
  spills_.erase(spills_.begin());
  return true;
}

bool KeySorter::Finish() {
  if (finished_) return !failed_;
  finished_ = true;
  if (failed_) return false;
  if (runs_.empty() && spills_.empty()) {
    if (pairs_ != nullptr) pairs_->Sort();
    free_.clear();
    return true;
  }
  if (pairs_ != nullptr && !pairs_->pairs.empty() && !HandOver()) return false;
  while (!spills_.empty()) {
    if (!Collect()) return false;
  }
  pairs_.reset();
  free_.clear();
  // The memory of the pairs is shared out among the runs for reading.
  const size_t each =
      std::clamp(buildMemory / 2 / runs_.size(), kLeastRunReadBytes, kMostRunReadBytes);
  for (auto& run : runs_) run->StartReading(each);
  // With workers, groups of runs are merged on threads of their own (two
  // runs a group at the least), and those merges here.
  const int groups = std::min(workers_, static_cast<int>(runs_.size()) / 2);
  std::vector<PairSource*> sources;
  if (groups == 0) {
    for (auto& run : runs_) sources.push_back(run.get());
  } else {
    for (int g = 0; g < groups; ++g) {
      std::vector<PairSource*> group;
      for (size_t i = static_cast<size_t>(g); i < runs_.size(); i += static_cast<size_t>(groups))
        group.push_back(runs_[i].get());
      feeds_.push_back(std::make_unique<MergeFeed>(std::move(group)));
      sources.push_back(feeds_.back().get());
    }
  }
  if (sources.size() == 1) {
    only_ = sources.front();
  } else {
    merge_ = std::make_unique<RunMerge>(std::move(sources));
  }
  return true;
}

// The next pair of the merge, or of the one source there is to merge.
int KeySorter::Take(SortedKey* pair, bool* has) {
  if (only_ == nullptr) return merge_->Next(pair, has);
  const int code = only_->Step(has);
  if (code == host::kDosOk && *has) *pair = only_->Pair();
  return code;
}

bool KeySorter::Next(SortedKey* pair) {
  if (!finished_ || failed_) return false;
  if (runs_.empty()) {
    if (pairs_ == nullptr || next_ >= pairs_->pairs.size()) return false;
    *pair = pairs_->At(next_++);
    return true;
  }
  bool has = false;
  int code;
  while (TryAgain(code = Take(pair, &has), "Lezen ")) {
  }
  if (code != host::kDosOk) {
    failed_ = true;
    return false;
  }
  return has;
}
