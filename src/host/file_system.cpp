#include "host/file_system.h"

#include <unistd.h>

#include <cstdlib>

#include "host/drives.h"

namespace host {
namespace {

FileSystem& DefaultFileSystem() {
  static DosFileSystem* fs = [] {
    const char* drives = std::getenv("NOLK_DRIVES");
    char buffer[4096];
    const char* cwd = ::getcwd(buffer, sizeof buffer);
    return new DosFileSystem(drives != nullptr ? drives : "", cwd != nullptr ? cwd : "/");
  }();
  return *fs;
}

FileSystem* installed = nullptr;

}  // namespace

FileSystem& TheFileSystem() { return installed != nullptr ? *installed : DefaultFileSystem(); }

FileSystem* InstallFileSystem(FileSystem* fs) {
  FileSystem* previous = installed != nullptr ? installed : &DefaultFileSystem();
  installed = fs == &DefaultFileSystem() ? nullptr : fs;
  return previous;
}

}  // namespace host
