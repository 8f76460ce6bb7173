#pragma once
// The DOS file namespace as the program sees it: every file operation of the
// program goes through one FileSystem, which answers with DOS error codes
// (0 = success). The default instance maps drive letters onto host
// directories (host/drives.h); tests install another one (a seam,
// host/seam.h), for instance a fault-injecting wrapper around the default
// (tests/support/fault_fs.h), built on FileSystemWrapper below.
//
// Paths are DOS paths: any case, "\" or "/" as separator, with or without a
// drive ("C:"), absolute or relative to the current directory of their drive.
// The device names CON, NUL, PRN, AUX, LPT1..LPT9 and COM1..COM4 (as the last
// component, without extension) name devices, not files.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/code_page.h"

namespace host {

// DOS error codes the file system answers with (the texts are the DOS
// layer's, dos/error_text.h).
enum DosCode : int {
  kDosOk = 0,
  kDosInvalidFunction = 1,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotEnoughMemory = 8,
  kDosBadFormat = 11,
  kDosInvalidDrive = 15,
  kDosNotSameDevice = 17,
  kDosNoMoreFiles = 18,
  kDosDiskRead = 100,   // short read (no byte at all where one was due)
  kDosDiskWrite = 101,  // short write (disk full)
  kDosWriteProtected = 150,
  kDosDriveNotReady = 152,
  kDosWriteFault = 160,
  kDosReadFault = 161,
  kDosGeneralFailure = 162,
};

using FileHandle = uint16_t;

enum class OpenMode {
  kRead,       // read only
  kReadWrite,  // read and write; falls back to read only when writing is refused
};

// File attribute bits as DOS reports them in a directory search.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

// One directory search: FindFirst fills it, FindNext moves it on. name is the
// found entry's 8.3 name, upper-cased (at most 12 characters); the entries come
// in the order the host directory lists them, not sorted.
// What FileSystem::Status tells of an open file.
struct FileStatus {
  int64_t modified = 0;   // last written, in nanoseconds since 1970
  bool writable = false;  // this handle may write it
};

struct FindData {
  std::string name;
  uint32_t size = 0;
  uint8_t attr = 0;
  // The search's own state.
  std::vector<std::string> pendingNames;
  std::vector<uint32_t> pendingSizes;
  std::vector<uint8_t> pendingAttrs;
  size_t next = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file (or a device). REQUIRES: handle not null.
  // On success *handle is the new handle; on failure it is left alone.
  virtual int Open(const std::string& path, OpenMode mode, FileHandle* handle) = 0;
  // Creates a file, or truncates the existing file in place (never deletes
  // and re-creates it), open for reading and writing. New files get an
  // upper-case name.
  virtual int Create(const std::string& path, FileHandle* handle) = 0;
  // Reads up to count bytes; *done is the number read (0 at end of file,
  // which is not an error).
  virtual int Read(FileHandle handle, void* buffer, size_t count, size_t* done) = 0;
  // Writes count bytes; *done below count without error means the disk is
  // full.
  virtual int Write(FileHandle handle, const void* buffer, size_t count, size_t* done) = 0;
  // The bytes written next through handle are text in code page page (a
  // table's field text; CP437 the program's own). Only a device that shows
  // characters rather than bytes looks at it (a command printer port,
  // host/port_text.h); everything else keeps the bytes as written.
  virtual int SetTextCodePage(FileHandle handle, CodePage page) {
    (void)handle;
    (void)page;
    return kDosOk;
  }
  // Moves the file position to position bytes from the start.
  virtual int Seek(FileHandle handle, int64_t position) = 0;
  // The file's size in bytes.
  virtual int Size(FileHandle handle, int64_t* size) = 0;
  // Cuts the file to size bytes through this handle, which keeps the lock
  // it holds (a DOS write of no bytes at that position). A device is left
  // as it is.
  virtual int Truncate(FileHandle handle, int64_t size) = 0;
  // When the file was last written (DOS gives a handle's file its date and
  // time), and whether this handle may write it: false when it was opened
  // read only or the host refused writing. A file system that cannot tell
  // keeps this default.
  virtual int Status(FileHandle handle, FileStatus* status) {
    (void)handle;
    (void)status;
    return kDosInvalidFunction;
  }
  // A failed Close leaves the handle open, holding what it held (a print
  // job), so that closing again tries again.
  virtual int Close(FileHandle handle) = 0;
  // Gives up a handle whose Close failed and that will not be closed again:
  // what it held goes without the work of the close (a print job is not
  // sent). Unknown handles are ignored.
  virtual void Abandon(FileHandle handle) { (void)handle; }
  virtual int Delete(const std::string& path) = 0;

  // Lets an open file follow its name, as a handle on a DOS file server
  // does: when the path the handle was opened or created with now names
  // another file (the one held was deleted and a new one made under that
  // name), the handle is reopened on the new file in place, read/write as
  // before (read only when writing is refused) and at the same position, and
  // *replaced is true. A name that leads nowhere now, to the file held or to
  // no regular file, and a device, leave the handle as it is. When the new
  // file cannot be opened, the answer is its code and the handle keeps the
  // old file. A file system whose names cannot be given to other files keeps
  // this default.
  virtual int FollowName(FileHandle handle, bool* replaced) {
    (void)handle;
    *replaced = false;
    return kDosOk;
  }

  // Takes the file for this process alone, without waiting, for as long as
  // the handle stays open: *got false when another process holds it. Such
  // a lock keeps out only those who ask for one too (a station building an
  // index holds its file so, and one that finds it unfinished asks). A file
  // system without locks keeps this default: no lock is ever had, so no
  // holder is ever taken for gone.
  virtual int LockExclusive(FileHandle handle, bool* got) {
    (void)handle;
    *got = false;
    return kDosOk;
  }

  // Directory search for a specification with wildcards ("C:\DATA\*.CFG").
  // Attribute 0 finds normal files only (no directories, hidden or system
  // files); only names that fit 8.3 are reported. No (more) matching entry
  // answers kDosNoMoreFiles.
  virtual int FindFirst(const std::string& spec, uint8_t attr, FindData* data) = 0;
  virtual int FindNext(FindData* data) = 0;

  // The current drive letter ('A'..'Z').
  virtual char CurrentDrive() = 0;
  virtual int SetCurrentDrive(char letter) = 0;
  // The current directory of a drive (0 = the current drive) as a full
  // path: "C:\DATA\KAART", the root as "C:\".
  virtual int CurrentDirectory(char letter, std::string* directory) = 0;
  // Makes path the current directory of its drive; a path with a drive
  // letter also makes that drive the current drive.
  virtual int ChangeDirectory(const std::string& path) = 0;

  // Whether the drive lies on a network file system.
  virtual int IsNetworkDrive(char letter, bool* network) = 0;
  // The host path a DOS path stands for (existing components found
  // case-insensitively, a missing last one upper-cased).
  virtual int HostPath(const std::string& path, std::string* hostPath) = 0;
  // The DOS path of a host path ("/home/a" -> "C:\HOME\A"); empty when no
  // drive can say it (host/drives_host_names.h).
  virtual std::string DosPathOf(const std::string& hostPath) = 0;
  // As DosPathOf, but a directory that no drive can say, or the directory
  // of such a file, first gets a drive of its own for the run. Empty when
  // the file's own name is no DOS name, or no letter is free.
  virtual std::string DosPathGivingDrive(const std::string& hostPath) {
    return DosPathOf(hostPath);
  }
  // How the screens name a DOS path to the user: one on a drive of its own
  // names that drive's host directory ("C:\HOME\A\a b\KLANT.DBF"); any
  // other is shown as it is. CP437.
  virtual std::string ShownPath(const std::string& path) { return path; }
  // How the screens name a host file to the user: its DOS path as ShownPath
  // shows it, or for a file whose own name is no DOS name, its directory so
  // and its name as on the host ("C:\KAART\a b.dbf"). CP437.
  virtual std::string ShownHostPath(const std::string& hostPath) {
    std::string dos = DosPathOf(hostPath);
    return dos.empty() ? hostPath : ShownPath(dos);
  }
};

// Passes every call on to a target file system. A file system that changes
// only some calls (counting them, making them fail) derives from it and
// overrides just those, so that every other call reaches the target as the
// program makes it.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}
  // Not copied: a copy made from a derived wrapper would pass its calls on
  // past it, to its target.
  FileSystemWrapper(const FileSystemWrapper&) = delete;
  FileSystemWrapper& operator=(const FileSystemWrapper&) = delete;
  FileSystem& target() const { return target_; }

  int Open(const std::string& path, OpenMode mode, FileHandle* handle) override {
    return target_.Open(path, mode, handle);
  }
  int Create(const std::string& path, FileHandle* handle) override {
    return target_.Create(path, handle);
  }
  int Read(FileHandle handle, void* buffer, size_t count, size_t* done) override {
    return target_.Read(handle, buffer, count, done);
  }
  int Write(FileHandle handle, const void* buffer, size_t count, size_t* done) override {
    return target_.Write(handle, buffer, count, done);
  }
  int SetTextCodePage(FileHandle handle, CodePage page) override {
    return target_.SetTextCodePage(handle, page);
  }
  int Seek(FileHandle handle, int64_t position) override { return target_.Seek(handle, position); }
  int Size(FileHandle handle, int64_t* size) override { return target_.Size(handle, size); }
  int Truncate(FileHandle handle, int64_t size) override { return target_.Truncate(handle, size); }
  int Status(FileHandle handle, FileStatus* status) override {
    return target_.Status(handle, status);
  }
  int Close(FileHandle handle) override { return target_.Close(handle); }
  void Abandon(FileHandle handle) override { target_.Abandon(handle); }
  int Delete(const std::string& path) override { return target_.Delete(path); }
  int FollowName(FileHandle handle, bool* replaced) override {
    return target_.FollowName(handle, replaced);
  }
  int LockExclusive(FileHandle handle, bool* got) override {
    return target_.LockExclusive(handle, got);
  }
  int FindFirst(const std::string& spec, uint8_t attr, FindData* data) override {
    return target_.FindFirst(spec, attr, data);
  }
  int FindNext(FindData* data) override { return target_.FindNext(data); }
  char CurrentDrive() override { return target_.CurrentDrive(); }
  int SetCurrentDrive(char letter) override { return target_.SetCurrentDrive(letter); }
  int CurrentDirectory(char letter, std::string* directory) override {
    return target_.CurrentDirectory(letter, directory);
  }
  int ChangeDirectory(const std::string& path) override { return target_.ChangeDirectory(path); }
  int IsNetworkDrive(char letter, bool* network) override {
    return target_.IsNetworkDrive(letter, network);
  }
  int HostPath(const std::string& path, std::string* hostPath) override {
    return target_.HostPath(path, hostPath);
  }
  std::string DosPathOf(const std::string& hostPath) override {
    return target_.DosPathOf(hostPath);
  }
  std::string DosPathGivingDrive(const std::string& hostPath) override {
    return target_.DosPathGivingDrive(hostPath);
  }
  std::string ShownPath(const std::string& path) override { return target_.ShownPath(path); }
  std::string ShownHostPath(const std::string& hostPath) override {
    return target_.ShownHostPath(hostPath);
  }

 private:
  FileSystem& target_;
};

// A file system kept elsewhere (a test's, on its stack), installed through
// this wrapper, which the seam owns and which passes every call on to it.
// REQUIRES: target outlives the wrapper.
class BorrowedFileSystem final : public FileSystemWrapper {
 public:
  explicit BorrowedFileSystem(FileSystem& target) : FileSystemWrapper(target) {}
};

// The file system in use; the default maps the drives of NOLK_DRIVES.
FileSystem& TheFileSystem();
// Installs fs (nullptr: the default, made anew when next used); returns the
// previous one. A test swaps it for a scope with host::Scoped (host/seam.h);
// one that keeps its own file system installs a BorrowedFileSystem of it.
std::unique_ptr<FileSystem> Install(std::unique_ptr<FileSystem> fs);

}  // namespace host
