// The runs of an index build: pairs in memory, their runs on scratch files,
// and the merge of the runs.
#include "index/key_runs.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "index/index_file.h"
#include "index/index_format.h"

namespace {

constexpr size_t kRunWriteBytes = size_t{1} << 20;
constexpr size_t kStoredPairBytes = 5 + kMaxKeyLength;

}  // namespace

uint64_t KeyPrefix(const uint8_t* key, int length) {
  uint64_t prefix = 0;
  if (length >= 8) {
    std::memcpy(&prefix, key, 8);
    if constexpr (std::endian::native == std::endian::little) prefix = __builtin_bswap64(prefix);
    return prefix;
  }
  // A shorter key one byte at a time, the first the highest.
  for (int i = 0; i < length; ++i) prefix |= uint64_t{key[i]} << (56 - 8 * i);
  return prefix;
}

void SortPairs::Add(const char* key, int length, int32_t record) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(key);
  pairs.push_back({KeyPrefix(bytes, length), static_cast<uint32_t>(keys.size()), record});
  keys.push_back(static_cast<uint8_t>(length));
  keys.insert(keys.end(), bytes, bytes + length);
}

void SortPairs::Sort() {
  const uint8_t* stored = keys.data();
  std::sort(pairs.begin(), pairs.end(), [stored](const Pair& a, const Pair& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const uint8_t* ka = stored + a.key;
    const uint8_t* kb = stored + b.key;
    return BeforeSamePrefix(ka + 1, ka[0], a.record, kb + 1, kb[0], b.record);
  });
}

SortedKey SortPairs::At(size_t i) const {
  const uint8_t* stored = keys.data() + pairs[i].key;
  return {reinterpret_cast<const char*>(stored + 1), stored[0], pairs[i].record};
}

int SortRun::Write(const SortPairs& pairs) {
  if (!created_) {
    const int code = file_.Create();
    if (code != host::kDosOk) return code;
    created_ = true;
  }
  // The bytes gathered for the append that failed are still in buffer_.
  for (;;) {
    if (end_ > 0) {
      const int code = file_.Append(buffer_.data(), end_);
      if (code != host::kDosOk) return code;
      end_ = 0;
    }
    if (written_ == pairs.pairs.size()) {
      std::vector<uint8_t>().swap(buffer_);  // the reading takes a smaller one
      return host::kDosOk;
    }
    buffer_.resize(kRunWriteBytes);
    while (written_ < pairs.pairs.size() && end_ + kStoredPairBytes <= kRunWriteBytes) {
      end_ += PutStoredPair(buffer_.data() + end_, pairs.At(written_));
      ++written_;
    }
  }
}

void SortRun::StartReading(size_t bufferBytes) {
  buffer_.assign(std::max(bufferBytes, 2 * kStoredPairBytes), 0);
  at_ = end_ = 0;
  position_ = 0;
}

int SortRun::Fill() {
  std::memmove(buffer_.data(), buffer_.data() + at_, end_ - at_);
  end_ -= at_;
  at_ = 0;
  size_t got = 0;
  const int code = file_.ReadAt(position_, buffer_.data() + end_, buffer_.size() - end_, &got);
  if (code != host::kDosOk) return code;
  position_ += static_cast<int64_t>(got);
  end_ += got;
  return host::kDosOk;
}

int SortRun::Step(bool* has) {
  *has = false;
  if (!file_.IsOpen()) return host::kDosOk;  // merged to its end
  if (end_ - at_ < kStoredPairBytes) {
    const int code = Fill();
    if (code != host::kDosOk) return code;
  }
  *has = at_ < end_;
  if (!*has) {
    file_.Close();  // the space goes back as soon as the run is merged to its end
    return host::kDosOk;
  }
  at_ += ReadStoredPair(buffer_.data() + at_, &pair_);
  prefix_ = KeyPrefix(reinterpret_cast<const uint8_t*>(pair_.key), pair_.length);
  return host::kDosOk;
}

RunMerge::RunMerge(std::vector<PairSource*> sources)
    : runs_(std::move(sources)), prefix_(runs_.size(), 0), ended_(runs_.size(), 0) {}

namespace {
constexpr uint64_t kEndedPrefix = std::numeric_limits<uint64_t>::max();
}  // namespace

// Whether run a's pair comes before run b's. A run at its end has the
// greatest prefix and comes after every other.
bool RunMerge::Before(int a, int b) const {
  const uint64_t pa = prefix_[a];
  const uint64_t pb = prefix_[b];
  if (pa != pb) return pa < pb;
  if (ended_[a] != 0 || ended_[b] != 0) return ended_[a] == 0;
  const SortedKey& ka = runs_[a]->Pair();
  const SortedKey& kb = runs_[b]->Pair();
  return BeforeSamePrefix(reinterpret_cast<const uint8_t*>(ka.key), ka.length, ka.record,
                          reinterpret_cast<const uint8_t*>(kb.key), kb.length, kb.record);
}

// Plays run's pair up from its leaf against the losers on the way; the
// winner lands in tree_[0].
void RunMerge::Replay(int run) {
  const int n = static_cast<int>(runs_.size());
  int winner = run;
  for (int node = (run + n) / 2; node > 0; node /= 2) {
    if (Before(tree_[node], winner)) std::swap(tree_[node], winner);
  }
  tree_[0] = winner;
}

// The tree over every run's first pair, built bottom-up: each inner node
// keeps the loser of the match between the winners of its two subtrees.
void RunMerge::Build() {
  const int n = static_cast<int>(runs_.size());
  tree_.assign(static_cast<size_t>(n), 0);
  std::vector<int> winners(static_cast<size_t>(2 * n));
  for (int run = 0; run < n; ++run) winners[static_cast<size_t>(n + run)] = run;
  for (int node = n - 1; node > 0; --node) {
    const int left = winners[static_cast<size_t>(2 * node)];
    const int right = winners[static_cast<size_t>(2 * node + 1)];
    const bool leftFirst = Before(left, right);
    winners[static_cast<size_t>(node)] = leftFirst ? left : right;
    tree_[static_cast<size_t>(node)] = leftFirst ? right : left;
  }
  tree_[0] = n > 1 ? winners[1] : 0;
}

// The run's next pair (or its end) becomes its place in the tree.
int RunMerge::Advance(int run) {
  bool got = false;
  const int code = runs_[run]->Step(&got);
  if (code != host::kDosOk) return code;
  if (got) {
    prefix_[run] = runs_[run]->Prefix();
  } else {
    ended_[run] = 1;
    prefix_[run] = kEndedPrefix;
  }
  return host::kDosOk;
}

int RunMerge::Next(SortedKey* pair, bool* has) {
  const int n = static_cast<int>(runs_.size());
  if (n == 0) {
    *has = false;
    return host::kDosOk;
  }
  if (started_ < n) {
    for (; started_ < n; ++started_) {
      const int code = Advance(started_);
      if (code != host::kDosOk) return code;
    }
    Build();
  } else if (pending_) {
    const int code = Advance(tree_[0]);
    if (code != host::kDosOk) return code;
    Replay(tree_[0]);
  }
  pending_ = false;
  *has = ended_[tree_[0]] == 0;
  if (!*has) return host::kDosOk;
  *pair = runs_[tree_[0]]->Pair();
  pending_ = true;
  return host::kDosOk;
}
