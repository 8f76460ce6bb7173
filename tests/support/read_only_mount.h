#pragma once
// A real read-only file system for tests: an empty tmpfs mounted on a
// directory in a mount namespace of the test process's own, writable until
// MakeReadOnly. Making one needs root and mount namespaces; without them
// Unavailable() says why, and the test skips.
//
//   ReadOnlyMount mount(drive_.HostPath("ro"));
//   if (!mount.Unavailable().empty()) GTEST_SKIP() << mount.Unavailable();
//   ... write the files ...
//   ASSERT_TRUE(mount.MakeReadOnly());

#include <string>

class ReadOnlyMount {
 public:
  // dir: a host directory (made when missing) to mount on.
  explicit ReadOnlyMount(const std::string& dir);
  ~ReadOnlyMount();
  ReadOnlyMount(const ReadOnlyMount&) = delete;
  ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

  // Why there is no mount; empty when there is one.
  const std::string& Unavailable() const { return unavailable_; }
  bool MakeReadOnly();
  bool MakeWritable();

 private:
  std::string dir_;
  std::string unavailable_;
};
