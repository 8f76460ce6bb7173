#pragma once
// A position in an open index file: the entry a cursor stands on, its key
// and record number, and the outcome of the last operation. A cursor sets
// nothing outside itself; callers hold as many as they need over one file
// (the session one, a walk ahead of it). The steps (index_walk.cpp):
//
//   ClearKey    no position; key empty, record 0
//   FindKey     the entry (key, record): true when the key is present; rests
//               on the entry with that record number, else on the key's
//               first entry
//   SearchKey   the first entry whose key is not below the key given
//   NextKey     one step forward; from no position the smallest key
//   PrevKey     one step back; from no position the greatest key
//
// A step that finds no entry (past either end, damage, a page that cannot
// be had) leaves ok() false, no position, the key empty and the record 0.
// A file made, opened, closed, refreshed after a change or given a key
// anew takes every cursor's position (not its key and record): the next
// step starts from no position.
//
// A quiet cursor (CursorOptions::quiet) walks ahead of what is shown: a step
// that a loud one could not take without a message or question (past the
// greatest key, damage, a page the file layer does not give at the first
// attempt, a changed page that would have to be written to make room), or
// one onto an entry with record number 0 (no card), is not taken: the
// cursor is as before, so that a loud cursor from there does what the step
// does, with its messages at that moment. A quiet cursor reads the pages
// ahead of itself when those it comes to lie all over the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "index/index_file.h"
#include "index/index_format.h"

struct IndexPage;

struct CursorOptions {
  bool quiet = false;
};

// Where NextKeys puts the entries it lands on: the key of entry i at keys +
// i * keyStride (keyLengths[i] characters, keyStride at least the index's
// key length) and its record number in records[i].
struct EntryList {
  char* keys = nullptr;
  size_t keyStride = 0;
  uint8_t* keyLengths = nullptr;
  int32_t* records = nullptr;
};

class IndexCursor {
 public:
  // Called with the record number whenever it changes, so that a holder can
  // follow the cursor's entry.
  using EntryListener = void (*)(int32_t record);

  explicit IndexCursor(IndexFile& index, CursorOptions options = {},
                       EntryListener listener = nullptr)
      : index_(&index), options_(options), listener_(listener) {}
  IndexCursor(const IndexCursor&) = delete;
  IndexCursor& operator=(const IndexCursor&) = delete;

  IndexFile& index() const { return *index_; }
  // Whether the cursor has a position (stands on an entry of the file).
  bool Valid() const { return generation_ == index_->generation && depth_ > 0; }
  // The outcome of the last operation.
  bool ok() const { return ok_; }
  const std::string& key() const { return key_; }
  int32_t record() const { return record_; }

  void SeekToFirst() {
    ClearKey();
    NextKey();
  }
  void SeekToLast() {
    ClearKey();
    PrevKey();
  }
  void ClearKey();
  bool FindKey(const std::string& key, int32_t record);
  // FindKey of the cursor's own key and record.
  bool FindKey();
  void SearchKey(const std::string& key);
  void NextKey();
  void PrevKey();
  // Up to count NextKey, until one fails or (on a quiet cursor) is not
  // taken; the entries landed on go to entries. Answers how many were taken.
  int NextKeys(int count, const EntryList& entries);

  // The one rule of stepping at the ends of the index, for a screen that
  // keeps the entry it shows: a step past the end (or the start) steps back
  // onto the last (first) entry and answers false.
  bool NextOrStay();
  bool PrevOrStay();
  // SearchKey, and the greatest key when every key is below the one given.
  void SearchOrLast(const std::string& key);
  // A step that goes round: past the greatest key the smallest, before the
  // smallest the greatest. False when it went round.
  bool NextAround();
  bool PrevAround();
  // SearchKey, and the smallest key when every key is below the one given.
  void SearchAround(const std::string& key);

  // Has the pages a walk forward from here comes to read beforehand, up to
  // `leaves` leaves (ReadAheadOfWalk, read_ahead.h); the last leaf read.
  int32_t ReadAhead(int leaves);

  // The key and record to find again (FindKey()), the position untouched.
  // A walk hands every card's entry over this way: a key as long as the
  // one held (as the keys of one index mostly are) is copied over it in
  // place, without the string's general replace.
  void Remember(std::string_view key, int32_t record) {
    if (key.data() == key_.data()) {
      key_.resize(key.size());
    } else if (key.size() == key_.size() && key.size() <= static_cast<std::size_t>(kMaxKeyLength)) {
      CopyKeyBytes(key_.data(), key.data(), static_cast<int>(key.size()));
    } else {
      key_.assign(key);
    }
    SetRecord(record);
  }
  // Only the key: the one a search starts from.
  void Remember(std::string_view key) { key_.assign(key); }
  // Stands where other stands, with its key, record and outcome.
  void StandOn(const IndexCursor& other);

  // The index's own look at the cursor (RefreshIndex).
  void SetOk(bool ok) { ok_ = ok; }

 private:
  // Drops a position made stale by a change of the file.
  void Sync() {
    if (generation_ == index_->generation) return;
    generation_ = index_->generation;
    depth_ = 0;
    endPage_ = nullptr;
    horizon_ = 0;
    aloneBefore_ = index_->pagesReadAlone;
    inOrderBefore_ = index_->pagesReadInOrder;
  }
  void SetRecord(int32_t record) {
    record_ = record;
    if (listener_ != nullptr) listener_(record);
  }
  void NoPosition();
  void FailStep();
  void CutKey();
  bool Push(int32_t page, int item);
  IndexPathEntry& Bottom() { return path_[depth_ - 1]; }
  bool DescendingSearch();
  class StepFrom;
  void Land(const IndexPage& page, const StepFrom& from, bool forward);
  void KeepEndPage(const IndexPage* page);
  const IndexPage* PositionPage();
  void Damage();
  void Step();
  bool NextKeyQuietly();
  void ReadAheadWhenDue();

  IndexFile* index_;
  CursorOptions options_;
  EntryListener listener_;
  std::string key_;
  int32_t record_ = 0;
  bool ok_ = true;
  uint32_t generation_ = 0;
  int depth_ = 0;                   // 0: no position
  IndexPathEntry path_[kMaxDepth];  // path_[0] is the root, path_[depth_-1] the current page
  // The page the last step ended on, so that the next one finds it again
  // without looking it up (the cache checks that it is still that page).
  int32_t endPageNumber_ = 0;
  IndexPage* endPage_ = nullptr;
  // Reading ahead of a quiet walk: up to the leaf `horizon_`, and the
  // file's counts of pages read (IndexFile) when they were taken last.
  int32_t horizon_ = 0;
  int64_t aloneBefore_ = 0;
  int64_t inOrderBefore_ = 0;
  // A quiet step's way back when it is not taken (kept here rather than in
  // the step, which then does not clear room for a whole path each time).
  std::string keyBefore_;
  IndexPathEntry pathBefore_[kMaxDepth];
};

// In multi-user mode: notices that another station changed the file (a beep
// of 190 Hz for 8 ms, indexChanged, cached pages dropped, no position) and
// with refind finds the cursor's entry again. A file that another station
// is building anew has no entries for this station: ok() false, without a
// message, until its build is finished. One whose build another station
// left unfinished (it no longer holds the file) is built again here, with
// the "Opbouw index " counter (index_build.h).
void RefreshIndex(IndexCursor& cursor, bool refind);
