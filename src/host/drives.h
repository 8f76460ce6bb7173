#pragma once
// The default file system: DOS drive letters mapped onto host directories.
//
// NOLK_DRIVES="C=/,D=/srv/kaart" maps C: to the host root and D: to
// /srv/kaart; without it C: is the host root. The current drive and its
// current directory at start come from the host working directory (the drive
// whose directory holds it most closely); every other drive starts at its
// root. DOS names are found case-insensitively, component by component: a
// name as given, else the one host name that differs from it only in case
// (two or more such names, and the DOS name names none of them). A directory
// search reports only names that fit 8.3, upper-cased; new files are created
// with upper-case names. Host errors become DOS codes (host/drives_errors.h).
//
// A host directory that DOS names cannot say (host/drives_host_names.h) gets
// a drive of its own for the run when the program is to work in it: the
// first free letter from Z: downwards, mapped to that directory. The host
// working directory at start is one such.

#include <map>
#include <memory>
#include <string>

#include "host/file_system.h"

namespace host {

class DosFileSystem : public FileSystem {
 public:
  // drives: the NOLK_DRIVES form ("C=/,D=/srv/kaart"; empty = "C=/");
  // workingDirectory: the host directory the current directory starts from.
  DosFileSystem(const std::string& drives, const std::string& workingDirectory);
  ~DosFileSystem() override;

  int Open(const std::string& path, OpenMode mode, FileHandle* handle) override;
  int Create(const std::string& path, FileHandle* handle) override;
  int Read(FileHandle handle, void* buffer, size_t count, size_t* done) override;
  int Write(FileHandle handle, const void* buffer, size_t count, size_t* done) override;
  int SetTextCodePage(FileHandle handle, CodePage page) override;
  int Seek(FileHandle handle, int64_t position) override;
  int Size(FileHandle handle, int64_t* size) override;
  int Truncate(FileHandle handle, int64_t size) override;
  int Status(FileHandle handle, FileStatus* status) override;
  int Close(FileHandle handle) override;
  void Abandon(FileHandle handle) override;
  int Delete(const std::string& path) override;
  int FollowName(FileHandle handle, bool* replaced) override;
  int LockExclusive(FileHandle handle, bool* got) override;
  int FindFirst(const std::string& spec, uint8_t attr, FindData* data) override;
  int FindNext(FindData* data) override;
  char CurrentDrive() override;
  int SetCurrentDrive(char letter) override;
  int CurrentDirectory(char letter, std::string* directory) override;
  int ChangeDirectory(const std::string& path) override;
  int IsNetworkDrive(char letter, bool* network) override;
  int HostPath(const std::string& path, std::string* hostPath) override;
  std::string DosPathOf(const std::string& hostPath) override;
  std::string DosPathGivingDrive(const std::string& hostPath) override;
  std::string ShownPath(const std::string& path) override;
  std::string ShownHostPath(const std::string& hostPath) override;

  // The host directory of a drive; empty when the letter is not mapped.
  std::string DriveRoot(char letter) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Parses the NOLK_DRIVES form into letter -> host directory (without a
// trailing "/" except for the root). Entries that are not "X=/dir" are
// skipped; an empty result maps C: to "/".
std::map<char, std::string> ParseDriveMap(const std::string& drives);

}  // namespace host
