#include "host/drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <set>
#include <unordered_map>

#include "host/drives_devices.h"
#include "host/drives_errors.h"
#include "host/drives_host_names.h"
#include "host/drives_names.h"
#include "host/mapped_window.h"
#include "host/table_config_dir.h"

namespace host {

namespace {

constexpr FileHandle kFirstHandle = 5;  // 0..4 are the standard devices

// An open file or device. A regular file keeps its position here rather
// than in the kernel: Seek only records it and Read and Write transfer at it
// with pread and pwrite, so that a positioned transfer costs one system call,
// not two. Other files (pipes, terminals) use the kernel's position.
struct OpenEntry {
  int fd = -1;
  bool positioned = false;  // a regular file: position below is the file position
  int64_t position = 0;
  std::unique_ptr<Device> device;
  // A file's name, so that the handle can follow it to a file made anew
  // under it: the host path found at the open and the full DOS path.
  std::string hostPath;
  std::string dosPath;
  int reopenFlags = O_RDONLY;  // without O_CREAT and O_TRUNC
  // Opened read only (asked for, or because the host refused writing):
  // the code every write answers, without trying (0 when writing is
  // allowed).
  int writeRefusal = kDosOk;
  dev_t hostDevice = 0;  // the file held: its host device and inode
  ino_t inode = 0;
  MappedWindow window;  // small reads stepping forward (host/mapped_window.h)
};

// Some files that look regular refuse pread and pwrite (ESPIPE); they go
// on with the kernel's position, set to the one kept so far.
bool FallBackToKernelPosition(OpenEntry& entry) {
  entry.positioned = false;
  return ::lseek(entry.fd, static_cast<off_t>(entry.position), SEEK_SET) >= 0;
}

// Whether a file system of that statfs type is a network one: NFS, SMB and
// CIFS, FUSE, 9P, AFS or Ceph.
bool IsNetworkType(unsigned long type) {
  switch (type) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE
    case 0x01021997:  // 9P
    case 0x5346414F:  // AFS
    case 0x6B414653:  // kAFS
    case 0x00C36400:  // Ceph
      return true;
    default:
      return false;
  }
}

// Whether the host path, or the directory a new file would go to, lies on a
// network file system.
bool OnNetworkFileSystem(const std::string& hostPath) {
  struct statfs fs;
  if (::statfs(hostPath.c_str(), &fs) == 0) return IsNetworkType(fs.f_type);
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string dir = slash == 0 ? "/" : hostPath.substr(0, slash);
  return ::statfs(dir.c_str(), &fs) == 0 && IsNetworkType(fs.f_type);
}

// The code of a write, open or create refused with error on hostPath.
int WriteRefusalCode(int error, const std::string& hostPath) {
  return DosCodeOfWriteRefusal(error, error == EROFS && OnNetworkFileSystem(hostPath));
}

}  // namespace

std::map<char, std::string> ParseDriveMap(const std::string& drives) {
  std::map<char, std::string> map;
  size_t start = 0;
  while (start <= drives.size()) {
    size_t comma = drives.find(',', start);
    if (comma == std::string::npos) comma = drives.size();
    std::string entry = drives.substr(start, comma - start);
    start = comma + 1;
    while (!entry.empty() && entry.front() == ' ') entry.erase(entry.begin());
    while (!entry.empty() && entry.back() == ' ') entry.pop_back();
    if (entry.size() < 3 || entry[1] != '=' || entry[2] != '/') continue;
    char letter = UpperAscii(entry.substr(0, 1))[0];
    if (letter < 'A' || letter > 'Z') continue;
    std::string dir = entry.substr(2);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    map[letter] = dir;
  }
  if (map.empty()) map['C'] = "/";
  return map;
}

struct DosFileSystem::Impl {
  std::map<char, std::string> roots;
  // The drives given to directories DOS cannot say (DosPathGivingDrive),
  // with how the screens show each one's root (ShownOnDrives).
  std::map<char, std::string> ownDrives;
  std::map<char, std::string> ConfiguredRoots() const;  // roots without ownDrives
  // Current directory of each drive as upper-case DOS components.
  std::map<char, std::vector<std::string>> currentDirs;
  char currentDrive = 'C';
  std::unordered_map<FileHandle, OpenEntry> open;
  FileHandle nextHandle = kFirstHandle;

  // Where a DOS path leads on the host.
  struct Resolved {
    int code = kDosOk;  // 0, or why it cannot be found
    char drive = 0;
    std::vector<std::string> components;  // normalised DOS components
    std::string hostPath;                 // the existing entry, or the place for a new one
    bool exists = false;                  // hostPath exists
    unsigned mode = 0;                    // its type bits when FindBelow had them (lstat)
    std::string device;                   // a device name instead of a file
  };

  Resolved Resolve(const std::string& path) {
    Resolved r;
    DosPathParts parts = SplitDosPath(path);
    r.drive = parts.drive != 0 ? parts.drive : currentDrive;
    auto root = roots.find(r.drive);
    if (root == roots.end()) {
      r.code = kDosPathNotFound;
      return r;
    }
    std::vector<std::string> all;
    if (!parts.absolute) all = currentDirs[r.drive];
    all.insert(all.end(), parts.components.begin(), parts.components.end());
    r.components = NormaliseComponents(all);
    if (!parts.components.empty()) r.device = DeviceName(parts.components.back());
    if (!r.device.empty()) return r;
    r.code = FindBelow(root->second, r.components, &r.hostPath, &r.exists, &r.mode);
    return r;
  }

  FileHandle NewHandle() {
    while (open.count(nextHandle) != 0 || nextHandle < kFirstHandle) ++nextHandle;
    return nextHandle++;
  }

  OpenEntry* Find(FileHandle handle) {
    auto it = open.find(handle);
    return it == open.end() ? nullptr : &it->second;
  }

  int Register(OpenEntry entry, FileHandle* handle) {
    FileHandle h = NewHandle();
    open.emplace(h, std::move(entry));
    *handle = h;
    return kDosOk;
  }

  int OpenDevice(const std::string& name, FileHandle* handle) {
    OpenEntry entry;
    entry.device = MakeDevice(name);
    return Register(std::move(entry), handle);
  }

  // Opens hostPath with flags; for read/write falls back to read only when
  // writing is refused, and *refusal is then the code a write answers.
  // Answers the descriptor, or -1 with errno set.
  static int OpenDescriptor(const std::string& hostPath, int flags, bool fallBack, int* refusal) {
    *refusal = kDosOk;
    int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0 && fallBack && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      const int refused = errno;
      fd = ::open(hostPath.c_str(), O_RDONLY | (flags & O_NOFOLLOW) | O_CLOEXEC);
      if (fd >= 0) *refusal = WriteRefusalCode(refused, hostPath);
    }
    return fd;
  }

  // Opens the file r leads to with flags (see OpenDescriptor).
  int OpenHost(const Resolved& r, int flags, bool fallBack, FileHandle* handle) {
    if (IsHostDirectory(r.hostPath, r.mode)) return kDosAccessDenied;
    // In the user's table cache no link is followed but its own.
    if (OpensWithoutLinks(r.hostPath)) flags |= O_NOFOLLOW;
    int refusal = kDosOk;
    int fd = OpenDescriptor(r.hostPath, flags, fallBack, &refusal);
    if (fd < 0) {
      const int error = errno;
      if (error == ELOOP && (flags & O_NOFOLLOW) != 0) return kDosAccessDenied;
      return (flags & O_ACCMODE) == O_RDONLY ? DosCodeOfErrno(error)
                                             : WriteRefusalCode(error, r.hostPath);
    }
    OpenEntry entry;
    entry.fd = fd;
    // Opened for reading only: no write reaches the host.
    entry.writeRefusal = (flags & O_ACCMODE) == O_RDONLY ? kDosAccessDenied : refusal;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
      entry.positioned = S_ISREG(st.st_mode);
      entry.hostDevice = st.st_dev;
      entry.inode = st.st_ino;
    }
    entry.hostPath = r.hostPath;
    entry.dosPath = FullDosPath(r);
    entry.reopenFlags = flags & ~(O_CREAT | O_TRUNC);
    return Register(std::move(entry), handle);
  }

  // The absolute DOS path r stands for: "C:\DATA\KLANT.NDX".
  static std::string FullDosPath(const Resolved& r) {
    std::string path(1, r.drive);
    path += ":";
    for (const std::string& component : r.components) path += "\\" + component;
    if (r.components.empty()) path += "\\";
    return path;
  }

  std::string DirectoryText(char drive) {
    std::string text(1, drive);
    text += ":\\";
    const auto& dir = currentDirs[drive];
    for (size_t i = 0; i < dir.size(); ++i) {
      if (i > 0) text += '\\';
      text += dir[i];
    }
    return text;
  }
};

DosFileSystem::DosFileSystem(const std::string& drives, const std::string& workingDirectory)
    : impl_(std::make_unique<Impl>()) {
  impl_->roots = ParseDriveMap(drives);
  impl_->currentDrive = impl_->roots.begin()->first;
  std::string dos = DosPathGivingDrive(workingDirectory);
  if (!dos.empty()) {
    DosPathParts parts = SplitDosPath(dos);
    impl_->currentDrive = parts.drive;
    impl_->currentDirs[parts.drive] = NormaliseComponents(parts.components);
  }
}

DosFileSystem::~DosFileSystem() {
  for (auto& [handle, entry] : impl_->open) {
    if (entry.fd >= 0) ::close(entry.fd);
    if (entry.device) entry.device->Close();
  }
}

std::string DosFileSystem::DriveRoot(char letter) const {
  auto it = impl_->roots.find(UpperAscii(std::string(1, letter))[0]);
  return it == impl_->roots.end() ? std::string() : it->second;
}

int DosFileSystem::Open(const std::string& path, OpenMode mode, FileHandle* handle) {
  Impl::Resolved r = impl_->Resolve(path);
  if (r.code != kDosOk) return r.code;
  if (!r.device.empty()) return impl_->OpenDevice(r.device, handle);
  if (!r.exists) return kDosFileNotFound;
  bool readWrite = mode == OpenMode::kReadWrite;
  return impl_->OpenHost(r, readWrite ? O_RDWR : O_RDONLY, readWrite, handle);
}

int DosFileSystem::Create(const std::string& path, FileHandle* handle) {
  Impl::Resolved r = impl_->Resolve(path);
  if (r.code != kDosOk) return r.code;
  if (!r.device.empty()) return impl_->OpenDevice(r.device, handle);
  if (r.components.empty()) return kDosAccessDenied;  // the root itself
  // DOS makes no file whose name holds a character it refuses.
  for (const std::string& component : r.components) {
    if (HasRefusedCharacter(component)) return kDosPathNotFound;
  }
  // An existing file is truncated in place: other stations that hold it
  // open see the new contents.
  int flags = r.exists ? O_RDWR | O_TRUNC : O_RDWR | O_CREAT | O_TRUNC;
  return impl_->OpenHost(r, flags, false, handle);
}

int DosFileSystem::Read(FileHandle handle, void* buffer, size_t count, size_t* done) {
  *done = 0;
  OpenEntry* entry = impl_->Find(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (entry->device) return entry->device->Read(buffer, count, done);
  auto* bytes = static_cast<char*>(buffer);
  if (entry->positioned && entry->window.Read(entry->fd, entry->position, buffer, count, done)) {
    entry->position += static_cast<int64_t>(count);
    return kDosOk;
  }
  while (*done < count) {
    ssize_t n = entry->positioned
                    ? ::pread(entry->fd, bytes + *done, count - *done, entry->position)
                    : ::read(entry->fd, bytes + *done, count - *done);
    if (n > 0 && entry->positioned) entry->position += n;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == ESPIPE && entry->positioned && FallBackToKernelPosition(*entry)) continue;
      if (errno == EBADF) return kDosAccessDenied;
      return DosCodeOfErrno(errno);
    }
    if (n == 0) break;
    *done += static_cast<size_t>(n);
  }
  return kDosOk;
}

int DosFileSystem::SetTextCodePage(FileHandle handle, CodePage page) {
  OpenEntry* entry = impl_->Find(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (entry->device) entry->device->SetTextCodePage(page);
  return kDosOk;
}

int DosFileSystem::Write(FileHandle handle, const void* buffer, size_t count, size_t* done) {
  *done = 0;
  OpenEntry* entry = impl_->Find(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (entry->device) return entry->device->Write(buffer, count, done);
  // A file opened read only is never written to.
  if (entry->writeRefusal != kDosOk) return entry->writeRefusal;
  const auto* bytes = static_cast<const char*>(buffer);
  while (*done < count) {
    ssize_t n = entry->positioned
                    ? ::pwrite(entry->fd, bytes + *done, count - *done, entry->position)
                    : ::write(entry->fd, bytes + *done, count - *done);
    if (n > 0 && entry->positioned) entry->position += n;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == ESPIPE && entry->positioned && FallBackToKernelPosition(*entry)) continue;
      // A full disk is a short write, as DOS reports it: no error, fewer
      // bytes.
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return kDosOk;
      if (errno == EBADF) return kDosAccessDenied;
      return WriteRefusalCode(errno, entry->hostPath);
    }
    *done += static_cast<size_t>(n);
  }
  return kDosOk;
}

int DosFileSystem::Seek(FileHandle handle, int64_t position) {
  OpenEntry* entry = impl_->Find(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (entry->device) return kDosOk;
  if (position < 0) return kDosInvalidFunction;
  if (entry->positioned) {
    if (position > std::numeric_limits<off_t>::max()) return kDosInvalidFunction;
    entry->position = position;
    return kDosOk;
  }
  if (::lseek(entry->fd, static_cast<off_t>(position), SEEK_SET) < 0) return DosCodeOfErrno(errno);
  return kDosOk;
}

int DosFileSystem::Size(FileHandle handle, int64_t* size) {
  OpenEntry* entry = impl_->Find(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (entry->device) {
    *size = 0;
    return kDosOk;
  }
  struct stat st;
  if (::fstat(entry->fd, &st) != 0) return DosCodeOfErrno(errno);
  *size = static_cast<int64_t>(st.st_size);
  return kDosOk;
}

int DosFileSystem::Truncate(FileHandle handle, int64_t size) {
  OpenEntry* entry = impl_->Find(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (entry->device) return kDosOk;
  if (entry->writeRefusal != kDosOk) return entry->writeRefusal;
  if (size < 0 || size > std::numeric_limits<off_t>::max()) return kDosInvalidFunction;
  entry->window.Drop();
  while (::ftruncate(entry->fd, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return WriteRefusalCode(errno, entry->hostPath);
  }
  return kDosOk;
}

int DosFileSystem::Status(FileHandle handle, FileStatus* status) {
  OpenEntry* entry = impl_->Find(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (entry->device) return kDosInvalidFunction;
  struct stat st;
  if (::fstat(entry->fd, &st) != 0) return DosCodeOfErrno(errno);
  status->modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  status->writable = entry->writeRefusal == kDosOk;
  return kDosOk;
}

int DosFileSystem::Close(FileHandle handle) {
  auto it = impl_->open.find(handle);
  if (it == impl_->open.end()) return kDosInvalidHandle;
  // A failed close keeps the handle, so that trying again (the user's
  // "Opnieuw") ends it: a file emptied, a device with what it holds.
  int code = kDosOk;
  if (it->second.device) {
    code = it->second.device->Close();
  } else if (it->second.fd >= 0) {
    it->second.window.Drop();
    int fd = it->second.fd;
    it->second.fd = -1;
    if (::close(fd) != 0 && errno != EINTR) code = DosCodeOfErrno(errno);
  }
  if (code == kDosOk) impl_->open.erase(it);
  return code;
}

void DosFileSystem::Abandon(FileHandle handle) {
  auto it = impl_->open.find(handle);
  if (it == impl_->open.end()) return;
  if (it->second.device) it->second.device->Discard();
  if (it->second.fd >= 0) ::close(it->second.fd);
  impl_->open.erase(it);
}

int DosFileSystem::Delete(const std::string& path) {
  Impl::Resolved r = impl_->Resolve(path);
  if (r.code != kDosOk) return r.code;
  if (!r.device.empty() || r.components.empty()) return kDosAccessDenied;
  if (!r.exists) return kDosFileNotFound;
  if (IsHostDirectory(r.hostPath, r.mode)) return kDosAccessDenied;
  if (::unlink(r.hostPath.c_str()) != 0) return DosCodeOfErrno(errno);
  return kDosOk;
}

int DosFileSystem::FollowName(FileHandle handle, bool* replaced) {
  *replaced = false;
  OpenEntry* entry = impl_->Find(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (entry->device || entry->fd < 0) return kDosOk;
  // The name as found at the open; when that host name is gone, the DOS
  // name may have been made anew in another case.
  // Called before every look at a shared file: one stat when nothing changed.
  std::string otherCase;
  struct stat named;
  if (::stat(entry->hostPath.c_str(), &named) != 0) {
    Impl::Resolved r = impl_->Resolve(entry->dosPath);
    if (r.code != kDosOk || !r.device.empty() || !r.exists) return kDosOk;
    otherCase = r.hostPath;
    if (::stat(otherCase.c_str(), &named) != 0) return kDosOk;
  }
  const std::string& hostPath = otherCase.empty() ? entry->hostPath : otherCase;
  if (!S_ISREG(named.st_mode) ||
      (named.st_dev == entry->hostDevice && named.st_ino == entry->inode))
    return kDosOk;
  // A read/write handle stays read/write where the new file allows it.
  bool readWrite = (entry->reopenFlags & O_ACCMODE) == O_RDWR;
  int refusal = kDosOk;
  int fd = Impl::OpenDescriptor(hostPath, entry->reopenFlags, readWrite, &refusal);
  if (fd < 0) return DosCodeOfErrno(errno);
  // The position stays: the kernel's one is carried over; a kept one
  // (entry->positioned) applies to the new descriptor as it is.
  if (!entry->positioned) {
    off_t position = ::lseek(entry->fd, 0, SEEK_CUR);
    if (position > 0) ::lseek(fd, position, SEEK_SET);
  }
  struct stat opened;
  if (::fstat(fd, &opened) == 0)
    named = opened;  // the file opened, should the name have moved on again
  entry->window.Drop();
  ::close(entry->fd);
  entry->fd = fd;
  entry->writeRefusal = readWrite ? refusal : kDosAccessDenied;
  if (!otherCase.empty()) entry->hostPath = otherCase;
  entry->hostDevice = named.st_dev;
  entry->inode = named.st_ino;
  *replaced = true;
  return kDosOk;
}

int DosFileSystem::LockExclusive(FileHandle handle, bool* got) {
  *got = false;
  OpenEntry* entry = impl_->Find(handle);
  if (entry == nullptr) return kDosInvalidHandle;
  if (entry->device || entry->fd < 0) return kDosOk;
  int result;
  do {
    result = ::flock(entry->fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  // Held elsewhere, or a file system without locks: not had.
  *got = result == 0;
  return kDosOk;
}

int DosFileSystem::FindFirst(const std::string& spec, uint8_t attr, FindData* data) {
  *data = FindData{};
  DosPathParts parts = SplitDosPath(spec);
  if (parts.components.empty()) return kDosNoMoreFiles;
  std::string pattern = parts.components.back();
  // The directory: everything before the last component.
  std::string dirSpec;
  if (parts.drive != 0) dirSpec = std::string(1, parts.drive) + ":";
  if (parts.absolute) dirSpec += "\\";
  for (size_t i = 0; i + 1 < parts.components.size(); ++i) dirSpec += parts.components[i] + "\\";
  if (dirSpec.empty()) dirSpec = ".";
  Impl::Resolved dir = impl_->Resolve(dirSpec);
  if (dir.code != kDosOk || !dir.device.empty() || !dir.exists ||
      !IsHostDirectory(dir.hostPath, dir.mode))
    return kDosPathNotFound;

  bool wildcards = HasWildcards(pattern);
  struct Found {
    std::string name;
    uint32_t size;
    uint8_t attr;
  };
  std::vector<Found> found;
  // The entry name as found (stat of the host path), when the search asks
  // for its kind; false otherwise.
  auto take = [&](const std::string& name) {
    struct stat st;
    if (::stat(JoinHostPath(dir.hostPath, name).c_str(), &st) != 0) return false;
    uint8_t entryAttr = 0;
    if (S_ISDIR(st.st_mode)) {
      if ((attr & kAttrDirectory) == 0) return false;
      entryAttr = kAttrDirectory;
    } else if (S_ISREG(st.st_mode)) {
      entryAttr = kAttrArchive;
      if ((st.st_mode & S_IWUSR) == 0) entryAttr |= kAttrReadOnly;
    } else {
      return false;
    }
    uint32_t size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    found.push_back({UpperAscii(name), size, entryAttr});
    return true;
  };
  // A name given in full is found as the open would find it: the entry of
  // that name as given, when it is there, without reading the directory
  // (all its other cases are the same DOS name); else the one in any case.
  const bool plainName =
      !wildcards && pattern != "." && pattern != ".." && pattern.find('/') == std::string::npos;
  if (!plainName || !take(pattern)) {
    DIR* d = ::opendir(dir.hostPath.c_str());
    if (d == nullptr) return DosCodeOfErrno(errno, true);
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      // A search with wildcards reports only names that fit 8.3.
      if (wildcards ? !(IsShortName(name) && WildcardMatches(pattern, name))
                    : ::strcasecmp(name.c_str(), pattern.c_str()) != 0) {
        continue;
      }
      take(name);
    }
    ::closedir(d);
  }
  // The names come in the directory's own order, as the host lists them.
  std::set<std::string> reported;
  for (const Found& entry : found) {
    // Two host names that differ only in case are one DOS name.
    if (!reported.insert(entry.name).second) continue;
    data->pendingNames.push_back(entry.name);
    data->pendingSizes.push_back(entry.size);
    data->pendingAttrs.push_back(entry.attr);
  }
  return FindNext(data);
}

int DosFileSystem::FindNext(FindData* data) {
  if (data->next >= data->pendingNames.size()) return kDosNoMoreFiles;
  data->name = data->pendingNames[data->next];
  data->size = data->pendingSizes[data->next];
  data->attr = data->pendingAttrs[data->next];
  ++data->next;
  return kDosOk;
}

char DosFileSystem::CurrentDrive() { return impl_->currentDrive; }

int DosFileSystem::SetCurrentDrive(char letter) {
  char upper = UpperAscii(std::string(1, letter))[0];
  if (impl_->roots.count(upper) == 0) return kDosInvalidDrive;
  impl_->currentDrive = upper;
  return kDosOk;
}

int DosFileSystem::CurrentDirectory(char letter, std::string* directory) {
  char drive = letter == 0 ? impl_->currentDrive : UpperAscii(std::string(1, letter))[0];
  if (impl_->roots.count(drive) == 0) return kDosInvalidDrive;
  *directory = impl_->DirectoryText(drive);
  return kDosOk;
}

int DosFileSystem::ChangeDirectory(const std::string& path) {
  DosPathParts parts = SplitDosPath(path);
  if (parts.drive != 0 && impl_->roots.count(parts.drive) == 0) return kDosInvalidDrive;
  if (parts.drive == 0 && !parts.absolute && parts.components.empty()) return kDosPathNotFound;
  Impl::Resolved r = impl_->Resolve(path);
  if (r.code != kDosOk || !r.device.empty() || !r.exists || !IsHostDirectory(r.hostPath, r.mode))
    return kDosPathNotFound;
  std::vector<std::string> dir;
  for (const std::string& c : r.components) dir.push_back(UpperAscii(c));
  impl_->currentDirs[r.drive] = dir;
  if (parts.drive != 0) impl_->currentDrive = r.drive;
  return kDosOk;
}

int DosFileSystem::IsNetworkDrive(char letter, bool* network) {
  *network = false;
  char drive = letter == 0 ? impl_->currentDrive : UpperAscii(std::string(1, letter))[0];
  if (impl_->roots.count(drive) == 0) return kDosInvalidDrive;
  Impl::Resolved r = impl_->Resolve(impl_->DirectoryText(drive));
  std::string host = r.exists ? r.hostPath : impl_->roots[drive];
  struct statfs fs;
  if (::statfs(host.c_str(), &fs) != 0) return DosCodeOfErrno(errno, true);
  *network = IsNetworkType(static_cast<unsigned long>(fs.f_type));
  return kDosOk;
}

int DosFileSystem::HostPath(const std::string& path, std::string* hostPath) {
  Impl::Resolved r = impl_->Resolve(path);
  if (r.code != kDosOk) return r.code;
  if (!r.device.empty()) return kDosAccessDenied;
  *hostPath = r.hostPath;
  return kDosOk;
}

namespace {

// hostPath made absolute against the working directory; empty when that
// cannot be read.
std::string AbsoluteHostPath(const std::string& hostPath) {
  if (hostPath.empty() || hostPath[0] == '/') return hostPath;
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return std::string();
  return JoinHostPath(buffer, hostPath);
}

}  // namespace

std::string DosFileSystem::DosPathOf(const std::string& hostPath) {
  return SayHostPath(impl_->roots, AbsoluteHostPath(hostPath));
}

std::string DosFileSystem::DosPathGivingDrive(const std::string& hostPath) {
  std::string path = AbsoluteHostPath(hostPath);
  std::string dos = SayHostPath(impl_->roots, path);
  if (!dos.empty() || path.empty()) return dos;
  std::vector<std::string> components = HostComponents(path);
  if (!IsHostDirectory(path) && !components.empty()) components.pop_back();
  std::string dir = "/";
  for (const std::string& component : components) dir = JoinHostPath(dir, component);
  // A directory DOS can say holds a file whose own name is no DOS name.
  // A drive of its own is given below the drives only.
  if (!IsHostDirectory(dir) || !AnyDriveHolds(impl_->roots, dir) ||
      !SayHostPath(impl_->roots, dir).empty())
    return std::string();
  char letter = FreeDriveLetter(impl_->roots);
  if (letter == 0) return std::string();
  // How its root is shown, worked out once: the status line asks often.
  impl_->ownDrives[letter] = ShownOnDrives(impl_->ConfiguredRoots(), dir);
  impl_->roots[letter] = dir;
  return SayHostPath(impl_->roots, path);
}

std::map<char, std::string> DosFileSystem::Impl::ConfiguredRoots() const {
  std::map<char, std::string> configured = roots;
  for (const auto& [own, shown] : ownDrives) configured.erase(own);
  return configured;
}

std::string DosFileSystem::ShownHostPath(const std::string& hostPath) {
  std::string path = AbsoluteHostPath(hostPath);
  std::string dos = SayHostPath(impl_->roots, path);
  if (!dos.empty() && impl_->ownDrives.count(dos[0]) == 0) return dos;
  return ShownOnDrives(impl_->ConfiguredRoots(), path);
}

std::string DosFileSystem::ShownPath(const std::string& path) {
  DosPathParts parts = SplitDosPath(path);
  char drive = parts.drive != 0 ? parts.drive : impl_->currentDrive;
  if (impl_->ownDrives.count(drive) == 0) return path;
  std::vector<std::string> components = parts.components;
  if (!parts.absolute) {
    components = impl_->currentDirs[drive];
    components.insert(components.end(), parts.components.begin(), parts.components.end());
  }
  // The names below the root are DOS names: shown as they are.
  std::string shown = impl_->ownDrives[drive];
  const char separator = !shown.empty() && shown[0] == '/' ? '/' : '\\';
  for (const std::string& component : NormaliseComponents(components)) {
    if (shown.empty() || shown.back() != separator) shown += separator;
    shown += component;
  }
  return shown;
}

}  // namespace host
