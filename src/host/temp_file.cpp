#include "host/temp_file.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include "host/drives_errors.h"
#include "host/file_system.h"

namespace host {

namespace {

// Scratch files may be written by the sort's worker threads at once: the
// space is reserved before a write and given back when it fails.
std::atomic<int64_t> spaceUsed{0};
std::atomic<int64_t> spacePeak{0};

void NotePeak(int64_t used) {
  int64_t peak = spacePeak.load();
  while (used > peak && !spacePeak.compare_exchange_weak(peak, used)) {
  }
}

int CodeOfErrno(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG ? kDosDiskWrite
                                                              : DosCodeOfErrno(error);
}

std::unique_ptr<TempSpace>& Slot() {
  static std::unique_ptr<TempSpace> space = std::make_unique<TempSpace>();
  return space;
}

}  // namespace

std::string TempSpace::Directory() const {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

int64_t TempSpace::DiskFree() const {
  struct statvfs fs;
  if (statvfs(Directory().c_str(), &fs) != 0) return -1;
  return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}

TempSpace& TheTempSpace() { return *Slot(); }

std::unique_ptr<TempSpace> Install(std::unique_ptr<TempSpace> space) {
  std::unique_ptr<TempSpace> previous = std::move(Slot());
  Slot() = space ? std::move(space) : std::make_unique<TempSpace>();
  return previous;
}

std::string TempDirectory() { return TheTempSpace().Directory(); }
int64_t TempSpaceUsed() { return spaceUsed; }
int64_t TempSpacePeak() { return spacePeak; }

int64_t TempSpaceFree() {
  const TempSpace& space = TheTempSpace();
  const int64_t room = space.Room();
  const int64_t left = room < 0 ? -1 : std::max<int64_t>(0, room - spaceUsed);
  const int64_t disk = space.DiskFree();
  if (left < 0) return disk;
  return disk < 0 ? left : std::min(left, disk);
}
void ResetTempSpacePeak() { spacePeak = spaceUsed.load(); }

TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

int TempFile::Create() {
  Close();
#ifdef O_TMPFILE
  fd_ = open(TempDirectory().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (fd_ < 0) {
    // A file system without nameless files: the name goes at once.
    std::string name = TempDirectory() + "/nolk.XXXXXX";
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return CodeOfErrno(errno);
    unlink(name.c_str());
  }
  return kDosOk;
}

int TempFile::Append(const void* data, size_t count) {
  if (fd_ < 0) return kDosInvalidHandle;
  const auto wanted = static_cast<int64_t>(count);
  const int64_t used = spaceUsed.fetch_add(wanted) + wanted;
  const int64_t room = TheTempSpace().Room();
  if (room >= 0 && used > room) {
    spaceUsed -= wanted;
    return kDosDiskWrite;
  }
  const char* bytes = static_cast<const char*>(data);
  const int64_t start = size_;
  while (count > 0) {
    const ssize_t wrote = pwrite(fd_, bytes, count, size_);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // The part written is forgotten: an append tried again writes it anew.
      const int code = wrote == 0 ? kDosDiskWrite : CodeOfErrno(errno);
      spaceUsed -= wanted;
      size_ = start;
      return code;
    }
    bytes += wrote;
    count -= static_cast<size_t>(wrote);
    size_ += wrote;
  }
  NotePeak(used);
  return kDosOk;
}

int TempFile::ReadAt(int64_t position, void* buffer, size_t count, size_t* done) const {
  *done = 0;
  if (fd_ < 0) return kDosInvalidHandle;
  char* bytes = static_cast<char*>(buffer);
  while (count > 0) {
    const ssize_t got = pread(fd_, bytes, count, position);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return CodeOfErrno(errno);
    if (got == 0) break;
    bytes += got;
    count -= static_cast<size_t>(got);
    position += got;
    *done += static_cast<size_t>(got);
  }
  return kDosOk;
}

void TempFile::Close() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  spaceUsed -= size_;
  size_ = 0;
}

}  // namespace host
