#pragma once
// A temporary host directory mapped as drive C: (and current directory) for
// the life of the object, installed as the file system in use. The
// directory and everything in it are removed at the end.
//
//   TempDrive drive;                         // C:\ = a fresh directory
//   drive.WriteHostFile("data/klant.dbf", bytes);
//   ... OpenFile(file, "C:\\DATA\\KLANT.DBF", 1) ...
//   drive.ReadHostFile("data/klant.dbf")

#include <memory>
#include <string>

#include "host/drives.h"
#include "host/seam.h"

class TempDrive {
 public:
  // currentDirectory: host path below the root that becomes the current
  // directory of C: (created when missing), e.g. "data/kaart".
  explicit TempDrive(const std::string& currentDirectory = "");
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  // The host directory that is C:\.
  const std::string& Root() const { return root_; }
  // Host path of a path relative to the root.
  std::string HostPath(const std::string& relative) const;
  // Writes / reads a host file relative to the root (directories created).
  void WriteHostFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadHostFile(const std::string& relative) const;
  bool HostFileExists(const std::string& relative) const;
  // Makes a host directory relative to the root.
  void MakeHostDirectory(const std::string& relative) const;

  host::DosFileSystem& fs() { return **fs_; }

 private:
  std::string root_;
  std::unique_ptr<host::Scoped<host::DosFileSystem>> fs_;
};
