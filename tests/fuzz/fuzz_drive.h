#pragma once
// A temporary drive C: for fuzz targets that work on files: a fresh host
// directory under /tmp mapped as drive C: (and the current directory), the
// Enter console and the screen in its start state. Made once a process, on
// the first call, and removed with everything in it when the process ends.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "enter_console.h"
#include "host/console.h"
#include "host/drives.h"
#include "screen/screen.h"

struct FuzzDrive {
  std::string root;  // the host directory of C:\, without a trailing "/"

  // Writes a host file in the root anew.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(root + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Removes everything in the root but the entry named keep.
  void Clean(const std::string& keep = std::string()) const {
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
      if (keep.empty() || entry.path().filename() != keep)
        std::filesystem::remove_all(entry.path());
    }
  }
};

inline FuzzDrive*& FuzzDriveOfProcess() {
  static FuzzDrive* drive = nullptr;
  return drive;
}

// The drive of this process; name goes into the host directory's name.
inline FuzzDrive& TheFuzzDrive(const char* name) {
  FuzzDrive*& drive = FuzzDriveOfProcess();
  if (drive == nullptr) {
    drive = new FuzzDrive;
    std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    drive->root = pattern;
    host::Install(std::make_unique<host::DosFileSystem>("C=" + drive->root, drive->root));
    host::Install(std::make_unique<EnterConsole>());
    ResetScreen();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzDriveOfProcess()->root, ignored);
    });
  }
  return *drive;
}
