/*
 * Opens directories, checks who may write in them, and keeps each one as a descriptor through
 * which its entries are listed, read, replaced, linked and removed. A base directory is opened by
 * path, and directories below it are then opened by name relative to their parent's descriptor.
 * Both ways end in the same ownership and mode check, which alone fills the object's fields. The
 * stored path serves messages and the paths built for children, while file operations start from
 * the descriptor.
 */
#include "host/own_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace host {
namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Makes path and the directories above it that are missing, 0700.
void MakeDirectories(const std::string& path) {
  // For "/a/b" this makes "/a" at i = 2 and "/a/b" at i = 4; starting at 1 skips the root. Results
  // are ignored because existing directories fail here too, and the open that follows reports a
  // path that could not be made.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    ::mkdir(path.substr(0, i).c_str(), 0700);
  }
}

std::string Refused(const std::string& path, const std::string& why) {
  return "De map " + path + " " + why + " en wordt niet gebruikt.";
}

}  // namespace

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the bytes, so the loop goes on from done; a result of 0 counts
    // as refusal, or the loop might never end.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

OwnDirectory::~OwnDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

OwnDirectory::OwnDirectory(OwnDirectory&& other) noexcept { *this = std::move(other); }

OwnDirectory& OwnDirectory::operator=(OwnDirectory&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    // The source is left with -1, so its destructor does not close the descriptor now held here.
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

// Takes fd (a directory just opened) when it passes the checks: the owner
// is the user (or, for a base, root), and no one else may write there (for
// a base: unless the sticky bit keeps others from renaming what is not
// theirs).
bool OwnDirectory::Adopt(int fd, const std::string& path, bool base, std::string& error) {
  struct stat info;
  // The descriptor is examined, not the path, so what passes is what gets used. Every refusal
  // closes fd, so callers never do.
  if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
    ::close(fd);
    error = Refused(path, "is geen map");
    return false;
  }
  bool owner = info.st_uid == ::geteuid() || (base && info.st_uid == 0);
  bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  // A root-owned directory of mode 1777 passes as a base but not as an own directory; mode 0775
  // fails as either.
  if (!owner || (othersWrite && !(base && (info.st_mode & S_ISVTX) != 0))) {
    ::close(fd);
    error =
        Refused(path, owner ? "is ook voor anderen beschrijfbaar" : "is van een andere gebruiker");
    return false;
  }
  // The old descriptor goes only after the new one passed, so a refusal leaves the object as it
  // was.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  path_ = path;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  return true;
}

bool OwnDirectory::OpenBase(const std::string& path, std::string& error) {
  MakeDirectories(path);
  int fd = ::open(path.c_str(), kDirectoryFlags);
  if (fd < 0) {
    error = "Kan de map " + path + " niet aanmaken.";
    return false;
  }
  return Adopt(fd, path, true, error);
}

bool OwnDirectory::OpenOwn(const OwnDirectory& parent, const std::string& name,
                           std::string& error) {
  std::string path = parent.path_ + (parent.path_.back() == '/' ? "" : "/") + name;
  // An existing entry is accepted here, whatever it is; the open and the checks after it decide.
  if (::mkdirat(parent.fd_, name.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "Kan de map " + path + " niet aanmaken.";
    return false;
  }
  int fd = ::openat(parent.fd_, name.c_str(), kDirectoryFlags | O_NOFOLLOW);
  if (fd < 0) {
    struct stat info;
    bool link = ::fstatat(parent.fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(info.st_mode);
    error = Refused(path, link ? "is een verwijzing" : "is geen map");
    return false;
  }
  return Adopt(fd, path, false, error);
}

std::vector<std::string> OwnDirectory::Names() const {
  std::vector<std::string> names;
  // A separate descriptor is opened because closedir closes the one it was given, and fd_ must
  // stay open.
  int fd = ::openat(fd_, ".", kDirectoryFlags);
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool OwnDirectory::IsRegularFile(const std::string& name) const {
  struct stat info;
  return ::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

bool OwnDirectory::Read(const std::string& name, std::string& bytes, size_t limit) const {
  bytes.clear();
  // Not blocking: a pipe planted under the name is no file and is refused.
  int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char buffer[4096];
  while (ok && bytes.size() < limit) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  // Whole chunks are read, so the text can overshoot: with a limit of 5000, two full reads give
  // 8192 bytes, cut here to 5000.
  if (bytes.size() > limit) bytes.resize(limit);
  return ok;
}

bool OwnDirectory::Replace(const std::string& name, const std::string& bytes) const {
  static unsigned counter = 0;
  std::string fresh;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    fresh = ".nolk-new-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    fd = ::openat(fd_, fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  // The close comes first in the expression so that it runs even after a failed write; its own
  // failure also prevents the rename.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::renameat(fd_, fresh.c_str(), fd_, name.c_str()) == 0) return true;
  ::unlinkat(fd_, fresh.c_str(), 0);
  return false;
}

bool OwnDirectory::Remove(const std::string& name) const {
  return ::unlinkat(fd_, name.c_str(), 0) == 0 || errno == ENOENT;
}

bool OwnDirectory::LinkAnew(const std::string& name, const std::string& target, dev_t device,
                            ino_t inode) const {
  if (!Remove(name) || ::symlinkat(target.c_str(), fd_, name.c_str()) != 0) return false;
  struct stat linked;
  // Flags 0 follow the new link, so the comparison is with the file it leads to, not the link
  // itself.
  return ::fstatat(fd_, name.c_str(), &linked, 0) == 0 && linked.st_dev == device &&
         linked.st_ino == inode;
}

}  // namespace host
