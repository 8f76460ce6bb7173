/*
 * Merges runs on a worker thread and hands the pairs over in chunks. Work fills a chunk from free_
 * and queues it on ready_; Step reads it out and gives it back, so the merge pauses while no chunk
 * is free. The mutex guards both lists, stop_ and retry_; a chunk's contents need no lock, as one
 * side holds it at a time.
 */
#include "index/merge_feed.h"

#include <utility>

#include "host/file_system.h"
#include "index/index_format.h"

namespace {

constexpr int kChunks = 4;
constexpr size_t kChunkBytes = size_t{256} << 10;
constexpr size_t kStoredPairBytes = 5 + kMaxKeyLength;

}  // namespace

MergeFeed::MergeFeed(std::vector<PairSource*> runs) : merge_(std::move(runs)), chunks_(kChunks) {
  for (Chunk& chunk : chunks_) free_.push_back(&chunk);
  // Started only once free_ is filled, as the loop above touches it without the lock.
  thread_ = std::thread([this] { Work(); });
}

MergeFeed::~MergeFeed() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

MergeFeed::Chunk* MergeFeed::TakeFree() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return stop_ || !free_.empty(); });
  if (stop_) return nullptr;
  Chunk* chunk = free_.back();
  free_.pop_back();
  return chunk;
}

void MergeFeed::Publish(Chunk* chunk) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready_.push_back(chunk);
  }
  changed_.notify_all();
}

void MergeFeed::Work() {
  for (;;) {
    Chunk* chunk = TakeFree();
    if (chunk == nullptr) return;
    chunk->bytes.resize(kChunkBytes);
    chunk->used = chunk->at = 0;
    chunk->end = false;
    chunk->code = 0;
    // Ends when fewer than 5 + kMaxKeyLength bytes are left, so a pair is never split over two
    // chunks.
    while (chunk->used + kStoredPairBytes <= kChunkBytes) {
      SortedKey pair;
      bool has = false;
      const int code = merge_.Next(&pair, &has);
      if (code != host::kDosOk) {
        chunk->code = code;
        break;
      }
      if (!has) {
        chunk->end = true;
        break;
      }
      chunk->used += PutStoredPair(chunk->bytes.data() + chunk->used, pair);
    }
    // Copied before Publish: afterwards the chunk is the taker's, and Step clears its code.
    const bool failed = chunk->code != 0;
    const bool end = chunk->end;
    Publish(chunk);
    if (end) return;
    if (failed) {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stop_ || retry_; });
      if (stop_) return;
      retry_ = false;
    }
  }
}

int MergeFeed::Step(bool* has) {
  if (failed_) {
    failed_ = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      retry_ = true;
    }
    changed_.notify_all();
  }
  for (;;) {
    if (current_ != nullptr) {
      if (current_->at < current_->used) {
        current_->at += ReadStoredPair(current_->bytes.data() + current_->at, &pair_);
        prefix_ = KeyPrefix(reinterpret_cast<const uint8_t*>(pair_.key), pair_.length);
        *has = true;
        return host::kDosOk;
      }
      // The last chunk stays current_, so later calls answer the end again instead of waiting on a
      // thread that has returned.
      if (current_->end) {
        *has = false;
        return host::kDosOk;
      }
      if (current_->code != 0) {
        const int code = current_->code;
        // Cleared so that the next Step sets retry_, frees this chunk and waits for the one filled
        // after it.
        current_->code = 0;
        failed_ = true;
        return code;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(current_);
      }
      changed_.notify_all();
      current_ = nullptr;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty(); });
    current_ = ready_.front();
    ready_.erase(ready_.begin());
  }
}
