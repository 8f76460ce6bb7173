// Sorting the pairs of an index build: runs in memory, spilled to scratch
// files, merged through a heap of runs.
#include "index/key_sort.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dos/io_result.h"
#include "host/file_system.h"
#include "index/index_file.h"
#include "index/index_format.h"

namespace {

size_t buildMemory = kDefaultIndexBuildMemory;

constexpr size_t kRunWriteBytes = size_t{1} << 20;
constexpr size_t kMostRunReadBytes = size_t{256} << 10;
constexpr size_t kLeastRunReadBytes = size_t{4} << 10;
constexpr size_t kStoredPairBytes = 5 + kMaxKeyLength;

// The first eight bytes of a key as a number that orders as the bytes do;
// equal numbers say nothing (a shorter key is padded with zeros).
uint64_t PrefixOf(const uint8_t* key, int length) {
  uint8_t bytes[8] = {};
  std::memcpy(bytes, key, static_cast<size_t>(std::min(length, 8)));
  uint64_t prefix = 0;
  for (uint8_t b : bytes) prefix = prefix << 8 | b;
  return prefix;
}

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

struct KeySorter::Pair {
  uint64_t prefix;
  uint32_t key;  // offset of its length byte in keys_
  int32_t record;
};

// A run on its scratch file and the place the merge has reached in it.
class KeySorter::Run {
 public:
  host::TempFile file;
  std::vector<uint8_t> buffer;
  size_t at = 0, end = 0;
  int64_t position = 0;  // of the byte after the buffer's in the file
  // The pair the run is on.
  uint64_t prefix = 0;
  SortedKey pair;

  // Moves on to the next pair; false at the end or after a failed read.
  bool Step(bool* failed) {
    if (end - at < kStoredPairBytes && !Fill(failed)) return false;
    if (at == end) return false;
    const uint8_t* stored = buffer.data() + at;
    pair.length = stored[0];
    std::memcpy(&pair.record, stored + 1, 4);
    pair.key = reinterpret_cast<const char*>(stored + 5);
    prefix = PrefixOf(stored + 5, pair.length);
    at += 5 + static_cast<size_t>(pair.length);
    return true;
  }

 private:
  bool Fill(bool* failed) {
    std::memmove(buffer.data(), buffer.data() + at, end - at);
    end -= at;
    at = 0;
    size_t got = 0;
    int code;
    do {
      code = file.ReadAt(position, buffer.data() + end, buffer.size() - end, &got);
    } while (TryAgain(code, "Lezen "));
    if (code != host::kDosOk) {
      *failed = true;
      return false;
    }
    position += static_cast<int64_t>(got);
    end += got;
    return true;
  }
};

KeySorter::KeySorter(size_t memory) {
  memory = std::max(memory, size_t{4096});
  // Keys of 1 to 30 characters take some 16 bytes and their pair as much.
  keyBytes_ = memory / 2;
  pairRoom_ = memory / 2 / sizeof(Pair);
}

KeySorter::~KeySorter() = default;

bool KeySorter::Add(const char* key, int length, int32_t record) {
  length = std::clamp(length, 0, kMaxKeyLength);
  if ((pairs_.size() >= pairRoom_ || keys_.size() + 1 + length > keyBytes_) && !Spill())
    return false;
  if (pairs_.capacity() == 0) {
    pairs_.reserve(pairRoom_);
    keys_.reserve(keyBytes_);
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(key);
  pairs_.push_back({PrefixOf(bytes, length), static_cast<uint32_t>(keys_.size()), record});
  keys_.push_back(static_cast<uint8_t>(length));
  keys_.insert(keys_.end(), bytes, bytes + length);
  ++count_;
  return true;
}

void KeySorter::SortPairs() {
  const uint8_t* keys = keys_.data();
  std::sort(pairs_.begin(), pairs_.end(), [keys](const Pair& a, const Pair& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const uint8_t* ka = keys + a.key;
    const uint8_t* kb = keys + b.key;
    return CompareKeyBytes(reinterpret_cast<const char*>(ka + 1), ka[0],
                           reinterpret_cast<const char*>(kb + 1), kb[0], a.record, b.record) < 0;
  });
}

// The pairs in memory, sorted, as a run on a scratch file of its own.
bool KeySorter::Spill() {
  SortPairs();
  auto run = std::make_unique<Run>();
  int code;
  while (TryAgain(code = run->file.Create(), "Schrijven naar ")) {
  }
  std::vector<uint8_t> out;
  out.reserve(kRunWriteBytes);
  auto flush = [&] {
    while (TryAgain(code = run->file.Append(out.data(), out.size()), "Schrijven naar ")) {
    }
    out.clear();
    return code == host::kDosOk;
  };
  bool ok = code == host::kDosOk;
  for (size_t i = 0; ok && i < pairs_.size(); ++i) {
    const uint8_t* stored = keys_.data() + pairs_[i].key;
    out.push_back(stored[0]);
    uint8_t record[4];
    std::memcpy(record, &pairs_[i].record, 4);
    out.insert(out.end(), record, record + 4);
    out.insert(out.end(), stored + 1, stored + 1 + stored[0]);
    if (out.size() + kStoredPairBytes > kRunWriteBytes) ok = flush();
  }
  if (ok && !out.empty()) ok = flush();
  pairs_.clear();
  keys_.clear();
  if (!ok) {
    failed_ = true;
    return false;
  }
  runs_.push_back(std::move(run));
  return true;
}

bool KeySorter::Less(int a, int b) const {
  const Run& ra = *runs_[a];
  const Run& rb = *runs_[b];
  if (ra.prefix != rb.prefix) return ra.prefix < rb.prefix;
  return CompareKeyBytes(ra.pair.key, ra.pair.length, rb.pair.key, rb.pair.length, ra.pair.record,
                         rb.pair.record) < 0;
}

void KeySorter::SiftDown(size_t at) {
  const size_t n = heap_.size();
  for (;;) {
    size_t smallest = at;
    const size_t left = 2 * at + 1;
    if (left < n && Less(heap_[left], heap_[smallest])) smallest = left;
    if (left + 1 < n && Less(heap_[left + 1], heap_[smallest])) smallest = left + 1;
    if (smallest == at) return;
    std::swap(heap_[at], heap_[smallest]);
    at = smallest;
  }
}

bool KeySorter::Finish() {
  if (finished_) return !failed_;
  finished_ = true;
  if (failed_) return false;
  if (runs_.empty()) {
    SortPairs();
    return true;
  }
  if (!pairs_.empty() && !Spill()) return false;
  pairs_ = {};
  keys_ = {};
  // The memory of the pairs is shared out among the runs for reading.
  const size_t each =
      std::clamp(buildMemory / 2 / runs_.size(), kLeastRunReadBytes, kMostRunReadBytes);
  for (size_t i = 0; i < runs_.size(); ++i) {
    runs_[i]->buffer.resize(std::max(each, 2 * kStoredPairBytes));
    if (runs_[i]->Step(&failed_)) heap_.push_back(static_cast<int>(i));
    if (failed_) return false;
  }
  for (size_t i = heap_.size(); i-- > 0;) SiftDown(i);
  return true;
}

bool KeySorter::Next(SortedKey* pair) {
  if (!finished_ || failed_) return false;
  if (runs_.empty()) {
    if (next_ >= pairs_.size()) return false;
    const Pair& p = pairs_[next_++];
    const uint8_t* stored = keys_.data() + p.key;
    *pair = {reinterpret_cast<const char*>(stored + 1), stored[0], p.record};
    return true;
  }
  // The run given last moves on first: its pair was in use until now.
  if (last_ >= 0) {
    if (!runs_[last_]->Step(&failed_)) {
      if (failed_) return false;
      runs_[last_]->file.Close();
      heap_.front() = heap_.back();
      heap_.pop_back();
    }
    if (!heap_.empty()) SiftDown(0);
    last_ = -1;
  }
  if (heap_.empty()) return false;
  last_ = heap_.front();
  *pair = runs_[last_]->pair;
  return true;
}
