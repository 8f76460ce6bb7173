#include "index/walk_entries.h"

#include <cstring>

namespace {

// Reads count bytes at position of file into buffer; false when they are
// not all there.
bool ReadAll(const host::TempFile& file, int64_t position, void* buffer, size_t count) {
  size_t done = 0;
  return file.ReadAt(position, buffer, count, &done) == 0 && done == count;
}

}  // namespace

bool WalkEntries::Begin(IndexFile& index) {
  Clear();
  index_ = &index;
  return file_.Create() == 0;
}

bool WalkEntries::Add(const EntryList& entries, int n) {
  if (n <= 0) return file_.IsOpen();
  if (!file_.IsOpen() || entries.keyStride != kMaxKeyLength) {
    Clear();
    return false;
  }
  const size_t count = static_cast<size_t>(n);
  piece_.resize(sizeof(int32_t) + count * (kMaxKeyLength + 1 + sizeof(int32_t)));
  char* at = piece_.data();
  const int32_t head = n;
  std::memcpy(at, &head, sizeof head);
  at += sizeof head;
  std::memcpy(at, entries.keys, count * kMaxKeyLength);
  at += count * kMaxKeyLength;
  std::memcpy(at, entries.keyLengths, count);
  at += count;
  std::memcpy(at, entries.records, count * sizeof(int32_t));
  if (counted_ == 0) startAt_ = file_.Size();
  if (file_.Append(piece_.data(), piece_.size()) != 0) {
    Clear();
    return false;
  }
  counted_ += n;
  return true;
}

void WalkEntries::EndLookAhead(const IndexCursor& cursor) {
  if (counted_ == 0 || !file_.IsOpen()) return;
  lookAheads_.push_back(LookAhead{startAt_, counted_});
  ends_.emplace_back(*index_, CursorOptions{.quiet = true}).StandOn(cursor);
  counted_ = 0;
}

int WalkEntries::Take(const EntryList& entries, int room, IndexCursor& end) {
  const LookAhead lookAhead = lookAheads_[next_];
  const IndexCursor& last = ends_[next_];
  ++next_;
  bool ok = lookAhead.count <= room && last.Valid() && entries.keyStride == kMaxKeyLength;
  int64_t at = lookAhead.at;
  for (int got = 0; ok && got < lookAhead.count;) {
    int32_t n = 0;
    ok = ReadAll(file_, at, &n, sizeof n) && n > 0 && n <= lookAhead.count - got;
    if (!ok) break;
    const size_t count = static_cast<size_t>(n);
    at += sizeof n;
    ok = ReadAll(file_, at, entries.keys + static_cast<size_t>(got) * kMaxKeyLength,
                 count * kMaxKeyLength) &&
         ReadAll(file_, at + static_cast<int64_t>(count * kMaxKeyLength), entries.keyLengths + got,
                 count) &&
         ReadAll(file_, at + static_cast<int64_t>(count * (kMaxKeyLength + 1)),
                 entries.records + got, count * sizeof(int32_t));
    at += static_cast<int64_t>(count * (kMaxKeyLength + 1 + sizeof(int32_t)));
    got += n;
  }
  if (!ok) {
    Clear();
    return 0;
  }
  end.StandOn(last);
  return lookAhead.count;
}

void WalkEntries::Clear() {
  file_.Close();
  lookAheads_.clear();
  ends_.clear();
  piece_ = std::vector<char>();
  next_ = 0;
  counted_ = 0;
}
