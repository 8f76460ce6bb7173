#include "host/mapped_window.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

namespace host {

namespace {

// The window being copied from on this thread, and whether a page of it
// could not be read (SIGBUS: the file is shorter now, or a read failed).
thread_local const char* copyBase = nullptr;
thread_local size_t copyLength = 0;
thread_local volatile sig_atomic_t copyFailed = 0;
struct sigaction previousBus;

// A page of the window that cannot be read is replaced by a page of zeros,
// so that the copy ends; the copy is then thrown away. Any other SIGBUS is
// the one the program had before.
void OnBusError(int signal, siginfo_t* info, void* context) {
  const char* at = static_cast<const char*>(info->si_addr);
  if (copyBase != nullptr && at >= copyBase && at < copyBase + copyLength) {
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    void* pageStart = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(at) & ~(page - 1));
    if (::mmap(pageStart, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        MAP_FAILED) {
      copyFailed = 1;
      return;
    }
  }
  if (previousBus.sa_flags & SA_SIGINFO) {
    if (previousBus.sa_sigaction != nullptr) previousBus.sa_sigaction(signal, info, context);
    return;
  }
  if (previousBus.sa_handler != SIG_IGN) {
    ::sigaction(SIGBUS, &previousBus, nullptr);  // the fault repeats with it
  }
}

void CatchBusErrors() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousBus);
  });
}

}  // namespace

MappedWindow::MappedWindow(MappedWindow&& other) noexcept { *this = std::move(other); }

MappedWindow& MappedWindow::operator=(MappedWindow&& other) noexcept {
  if (this != &other) {
    Drop();
    base_ = std::exchange(other.base_, nullptr);
    start_ = other.start_;
    length_ = std::exchange(other.length_, 0);
    lastEnd_ = std::exchange(other.lastEnd_, -1);
    streak_ = std::exchange(other.streak_, 0);
    streakStart_ = other.streakStart_;
  }
  return *this;
}

void MappedWindow::Drop() {
  if (base_ != nullptr) ::munmap(const_cast<char*>(base_), length_);
  base_ = nullptr;
  length_ = 0;
  lastEnd_ = -1;
  streak_ = 0;
}

bool MappedWindow::Map(int fd, int64_t position) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int64_t page = ::sysconf(_SC_PAGESIZE);
  const int64_t start = position - position % page;
  if (start >= st.st_size) return false;
  const size_t length = static_cast<size_t>(
      std::min<int64_t>(static_cast<int64_t>(kWindowBytes), st.st_size - start));
  void* base = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(start));
  if (base == MAP_FAILED) return false;
  CatchBusErrors();
  if (base_ != nullptr) ::munmap(const_cast<char*>(base_), length_);
  base_ = static_cast<const char*>(base);
  start_ = start;
  length_ = length;
  return true;
}

bool MappedWindow::Read(int fd, int64_t position, void* buffer, size_t count, size_t* done) {
  if (count == 0 || count > kReadBytes) {
    streak_ = 0;
    lastEnd_ = -1;
    return false;
  }
  const bool forward = lastEnd_ >= 0 && position > lastEnd_ &&
                       position - lastEnd_ < static_cast<int64_t>(kStepBytes);
  if (!forward) {
    streak_ = 0;
    streakStart_ = position;
  }
  ++streak_;
  lastEnd_ = position + static_cast<int64_t>(count);
  // The steps lie close enough for the window's pages to be worth mapping:
  // on average at most kDenseBytes apart.
  const bool dense = streak_ >= kStreak &&
                     (position - streakStart_) / streak_ <= static_cast<int64_t>(kDenseBytes);
  const auto within = [&] {
    return base_ != nullptr && position >= start_ &&
           position + static_cast<int64_t>(count) <= start_ + static_cast<int64_t>(length_);
  };
  if (!within()) {
    if (!dense || !Map(fd, position) || !within()) return false;
  }
  copyBase = base_;
  copyLength = length_;
  copyFailed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(buffer, base_ + (position - start_), count);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  copyBase = nullptr;
  if (copyFailed) {
    Drop();
    return false;
  }
  *done = count;
  return true;
}

}  // namespace host
