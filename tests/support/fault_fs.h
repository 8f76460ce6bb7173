#pragma once
// A file system for tests that makes chosen operations fail.
//
//   FaultFileSystem faults;                     // wraps the file system in use
//   ScopedFileSystem use(faults);               // ... and installs itself
//   faults.Fail(FsOp::kWrite, "KLANT.DBF", 150);        // next write: 150
//   faults.Fail(FsOp::kRead, "*.NDX", 5, 3);            // next 3 reads: 5
//   faults.Fail(FsOp::kCreate, "TESTRGHT.*", 5, kAlways);
//   faults.FailAfter(3, FsOp::kWrite, "LPT2", 160, kAlways);  // 4th write on
//   faults.Calls(FsOp::kRead, "KLANT.DBF")      // how often it was tried
//
// A rule names one operation and a file pattern: DOS wildcards (* and ?,
// case-insensitive) matched against the last component of the path (for
// handle operations: the path the file was opened or created with), or
// against the whole path when the pattern holds "\" or ":"; "*" matches every
// file. A matching call takes the rule's code instead of doing the work, as
// many times as the rule says, then the rule is used up. Codes with a
// meaning of their own: 100 on kRead reads nothing (a short read at the end
// of the file, answered as success), 101 on kWrite writes nothing (a full
// disk, answered as success). Every other code is answered as the failure.
// Rules are tried in the order they were added.

#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/seam.h"

enum class FsOp {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kSeek,
  kSize,
  kClose,
  kDelete,
  kFindFirst,
  kFindNext,
  kCurrentDirectory,
  kChangeDirectory,
  kFollowName,
};

inline constexpr int kAlways = -1;

class FaultFileSystem : public host::FileSystemWrapper {
 public:
  // Wraps base; without one, the file system in use when it is made.
  FaultFileSystem();
  explicit FaultFileSystem(host::FileSystem& base);

  // The next `times` calls of op on a file matching pattern answer code
  // (times = kAlways: every call until Clear).
  void Fail(FsOp op, const std::string& pattern, int code, int times = 1);
  // As Fail, but the first `after` matching calls still do their work.
  void FailAfter(int after, FsOp op, const std::string& pattern, int code, int times = 1);
  // Forgets every rule (the call counts stay).
  void Clear();
  // How many calls of op on a file matching pattern were made, failed ones
  // included.
  int Calls(FsOp op, const std::string& pattern) const;

  int Open(const std::string& path, host::OpenMode mode, host::FileHandle* handle) override;
  int Create(const std::string& path, host::FileHandle* handle) override;
  int Read(host::FileHandle handle, void* buffer, size_t count, size_t* done) override;
  int Write(host::FileHandle handle, const void* buffer, size_t count, size_t* done) override;
  int Seek(host::FileHandle handle, int64_t position) override;
  int Size(host::FileHandle handle, int64_t* size) override;
  int Close(host::FileHandle handle) override;
  void Abandon(host::FileHandle handle) override;
  int Delete(const std::string& path) override;
  int FollowName(host::FileHandle handle, bool* replaced) override;
  int FindFirst(const std::string& spec, uint8_t attr, host::FindData* data) override;
  int FindNext(host::FindData* data) override;
  int CurrentDirectory(char letter, std::string* directory) override;
  int ChangeDirectory(const std::string& path) override;

 private:
  struct Rule {
    FsOp op;
    std::string pattern;
    int code;
    int times;
    int after = 0;  // matching calls still let through
  };
  struct Call {
    FsOp op;
    std::string path;
  };
  // Records the call; answers the code of the first live matching rule, or
  // -1 when none matches.
  int Check(FsOp op, const std::string& path);
  std::string PathOf(host::FileHandle handle) const;

  std::vector<Rule> rules_;
  std::vector<Call> calls_;
  std::vector<std::pair<host::FileHandle, std::string>> handles_;
  std::string lastSearch_;
};

// Whether a DOS wildcard pattern matches a path as FaultFileSystem rules do.
bool FaultPatternMatches(const std::string& pattern, const std::string& path);

// Installs a file system the test keeps for the life of the object, through
// a wrapper the seam owns that passes every call on to it; then the
// previous one is back.
using ScopedFileSystem = host::Scoped<host::BorrowedFileSystem>;
