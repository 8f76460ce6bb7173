#include "support/read_only_mount.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

ReadOnlyMount::ReadOnlyMount(const std::string& dir) : dir_(dir) {
  if (::geteuid() != 0) {
    unavailable_ = "a read-only mount needs root";
    return;
  }
  // The mounts of a namespace of this process's own, not propagated to the
  // rest of the machine.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    unavailable_ = std::string("no mount namespace: ") + std::strerror(errno);
    return;
  }
  std::error_code ignored;
  std::filesystem::create_directories(dir_, ignored);
  if (::mount("nolk-test", dir_.c_str(), "tmpfs", 0, "size=16m") != 0)
    unavailable_ = std::string("no tmpfs mount: ") + std::strerror(errno);
}

ReadOnlyMount::~ReadOnlyMount() {
  if (unavailable_.empty()) ::umount2(dir_.c_str(), MNT_DETACH);
}

bool ReadOnlyMount::MakeReadOnly() {
  return unavailable_.empty() &&
         ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool ReadOnlyMount::MakeWritable() {
  return unavailable_.empty() && ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT, nullptr) == 0;
}
