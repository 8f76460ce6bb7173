#pragma once
// The sorted runs of an index build on their scratch files, and their merge.
//
// A run on its scratch file is a sequence of
//   0  1  key length n (0..30)
//   1  4  record number, little-endian
//   5  n  key bytes
// in the order of the index: by key bytes (a shorter key first when one
// begins the other), then by record number.
//
// Nothing here shows a message or asks a question: every transfer answers a
// DOS code, and a call that failed can be made again (the retry question
// of the file layer is the caller's), so that the work can run on a thread
// of its own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "host/temp_file.h"
#include "index/key_sort.h"

// The pairs of a sort in memory: each pair points at its key, stored as its
// length byte and its bytes.
struct SortPairs {
  struct Pair {
    uint64_t prefix;  // the first eight key bytes, ordered as the bytes are
    uint32_t key;     // offset of the key's length byte in keys
    int32_t record;
  };
  std::vector<Pair> pairs;
  std::vector<uint8_t> keys;

  void Add(const char* key, int length, int32_t record);
  // Puts the pairs in index order.
  void Sort();
  SortedKey At(size_t i) const;
  void Clear() {
    pairs.clear();
    keys.clear();
  }
};

// The first eight bytes of a key as a number that orders as the bytes do;
// equal numbers say nothing (a shorter key is padded with zeros).
uint64_t KeyPrefix(const uint8_t* key, int length);

// The order of two pairs whose keys have the same KeyPrefix (CompareKeyBytes
// < 0): the bytes both keys have within the first eight are then equal, so
// only those past them, the lengths and the records are compared.
inline bool BeforeSamePrefix(const uint8_t* a, int aLength, int32_t aRecord, const uint8_t* b,
                             int bLength, int32_t bRecord) {
  const int common = aLength < bLength ? aLength : bLength;
  if (common > 8) {
    const int c = std::memcmp(a + 8, b + 8, static_cast<size_t>(common - 8));
    if (c != 0) return c < 0;
  }
  if (aLength != bLength) return aLength < bLength;
  return aRecord < bRecord;
}

// A pair as a run stores it (the layout above), written at out; the bytes
// it takes. out has room for 5 + 30 bytes.
inline size_t PutStoredPair(uint8_t* out, const SortedKey& pair) {
  out[0] = static_cast<uint8_t>(pair.length);
  std::memcpy(out + 1, &pair.record, 4);
  std::memcpy(out + 5, pair.key, static_cast<size_t>(pair.length));
  return 5 + static_cast<size_t>(pair.length);
}
// The pair stored at stored (its key pointing into it); the bytes it takes.
inline size_t ReadStoredPair(const uint8_t* stored, SortedKey* pair) {
  pair->length = stored[0];
  std::memcpy(&pair->record, stored + 1, 4);
  pair->key = reinterpret_cast<const char*>(stored + 5);
  return 5 + size_t{stored[0]};
}

// Pairs in index order, taken one at a time: a run, or the merge of some.
class PairSource {
 public:
  virtual ~PairSource() = default;
  // Moves to the next pair (*has false at the end). A DOS code; after a
  // failure nothing has moved and the call can be made again.
  virtual int Step(bool* has) = 0;
  // The pair moved to, valid until the next Step.
  const SortedKey& Pair() const { return pair_; }
  uint64_t Prefix() const { return prefix_; }

 protected:
  SortedKey pair_;
  uint64_t prefix_ = 0;  // KeyPrefix of the pair's key
};

// One run: written once from sorted pairs, then read from the start.
class SortRun : public PairSource {
 public:
  // Writes pairs (sorted) as this run, from where an earlier call that
  // failed stopped. A DOS code.
  int Write(const SortPairs& pairs);
  // Readies the reading with a buffer of the given size.
  void StartReading(size_t bufferBytes);
  int Step(bool* has) override;

 private:
  int Fill();

  host::TempFile file_;
  bool created_ = false;
  size_t written_ = 0;  // pairs written
  std::vector<uint8_t> buffer_;
  size_t at_ = 0, end_ = 0;
  int64_t position_ = 0;  // of the byte after the buffer's in the file
};

// The merge of sources through a tree of losers: each pair costs one
// comparison a level.
class RunMerge {
 public:
  // The sources must outlive the merge.
  explicit RunMerge(std::vector<PairSource*> sources);
  // The next pair in index order (*has false at the end), valid until the
  // next call. A DOS code; after a failure the call can be made again.
  int Next(SortedKey* pair, bool* has);

 private:
  bool Before(int a, int b) const;
  void Build();
  void Replay(int run);
  int Advance(int run);

  std::vector<PairSource*> runs_;
  std::vector<uint64_t> prefix_;  // each source's pair's, kept together for the matches
  std::vector<uint8_t> ended_;
  std::vector<int> tree_;  // [0] the winner, [1..] the loser of each match
  int started_ = 0;        // runs on their first pair
  bool pending_ = false;   // the winner must step before the next pair
};
