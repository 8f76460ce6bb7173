#include "host/file_view.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "host/dos_fs_errors.h"
#include "host/file_system.h"
#include "host/guarded_copy.h"

namespace host {

FileView::FileView(FileView&& other) noexcept { *this = std::move(other); }

FileView& FileView::operator=(FileView&& other) noexcept {
  if (this != &other) {
    Release();
    std::swap(bytes_, other.bytes_);
    std::swap(size_, other.size_);
    checked_ = other.checked_;
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

FileView::~FileView() { Release(); }

void FileView::Release() {
  if (bytes_ != nullptr) ::munmap(const_cast<char*>(bytes_), size_);
  bytes_ = nullptr;
  size_ = 0;
  checked_ = false;
}

int FileView::Check(int fd) {
  if (checked_ && bytes_ != nullptr) return kDosOk;
  struct stat st;
  if (::fstat(fd, &st) != 0) return DosCodeOfErrno(errno);
  // An empty file cannot be mapped; it has nothing to read either.
  if (!S_ISREG(st.st_mode) || st.st_size == 0) return kNoView;
  const auto size = static_cast<std::size_t>(st.st_size);
  if (bytes_ == nullptr || size != size_ || st.st_dev != device_ || st.st_ino != inode_) {
    Release();
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) return kNoView;
    bytes_ = static_cast<const char*>(mapped);
    size_ = size;
    device_ = st.st_dev;
    inode_ = st.st_ino;
  }
  checked_ = true;
  return kDosOk;
}

bool FileView::Ready(int fd) { return Check(fd) == kDosOk; }

int FileView::ReadPieces(int fd, const ReadPiece* pieces, std::size_t count, std::size_t* done) {
  *done = 0;
  if (const int code = Check(fd); code != kDosOk) return code;
  // The copies go to the guarded copy some hundred at a time.
  constexpr std::size_t kChunk = 256;
  CopyPiece copies[kChunk];
  while (*done < count) {
    std::size_t n = 0;
    bool end = false;
    for (std::size_t i = *done; i < count && n < kChunk; ++i) {
      const ReadPiece& piece = pieces[i];
      if (piece.position < 0 || static_cast<uint64_t>(piece.position) > size_ ||
          piece.count > size_ - static_cast<std::size_t>(piece.position)) {
        end = true;
        break;
      }
      copies[n++] = CopyPiece{bytes_ + piece.position, piece.buffer, piece.count};
    }
    const std::size_t made = CopyPiecesGuarded(copies, n, bytes_, size_);
    *done += made;
    if (made < n) {
      Release();
      return kDosReadFault;
    }
    if (end || n == 0) break;
  }
  return kDosOk;
}

void FileView::Prefetch(int64_t position, std::size_t count) const {
  if (bytes_ == nullptr || position < 0 || static_cast<uint64_t>(position) >= size_) return;
  const std::size_t end = std::min(size_, static_cast<std::size_t>(position) + count);
  // A prefetch never faults, not even on a page the file no longer has.
  constexpr std::size_t kLine = 64;
  for (std::size_t at = static_cast<std::size_t>(position) & ~(kLine - 1); at < end; at += kLine)
    __builtin_prefetch(bytes_ + at);
}

int FileView::Read(int fd, int64_t position, void* buffer, std::size_t count, std::size_t* done) {
  *done = 0;
  if (position < 0) return kNoView;
  if (const int code = Check(fd); code != kDosOk) return code;
  if (static_cast<uint64_t>(position) >= size_) return kDosOk;
  const std::size_t n = std::min(count, size_ - static_cast<std::size_t>(position));
  if (!CopyGuarded(buffer, bytes_ + position, n)) {
    // The file was cut short since the size was checked: the view goes.
    Release();
    return kDosReadFault;
  }
  *done = n;
  return kDosOk;
}

}  // namespace host
