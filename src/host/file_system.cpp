#include "host/file_system.h"

#include <unistd.h>

#include <cstdlib>

#include "host/drives.h"

namespace host {
namespace {

std::unique_ptr<FileSystem> MakeDefault() {
  const char* drives = std::getenv("NOLK_DRIVES");
  char buffer[4096];
  const char* cwd = ::getcwd(buffer, sizeof buffer);
  return std::make_unique<DosFileSystem>(drives != nullptr ? drives : "",
                                         cwd != nullptr ? cwd : "/");
}

// Never destroyed: files are closed through it until the process ends.
std::unique_ptr<FileSystem>& Slot() {
  static auto* slot = new std::unique_ptr<FileSystem>();
  return *slot;
}

}  // namespace

FileSystem& TheFileSystem() {
  std::unique_ptr<FileSystem>& slot = Slot();
  if (!slot) slot = MakeDefault();
  return *slot;
}

std::unique_ptr<FileSystem> Install(std::unique_ptr<FileSystem> fs) {
  std::unique_ptr<FileSystem> previous = std::move(Slot());
  Slot() = std::move(fs);
  return previous;
}

}  // namespace host
