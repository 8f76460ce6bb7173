#pragma once
// A directory of the user's alone, used through a descriptor of its own so
// that no name on the way can be turned into a link once it has been checked.
// Inside it nothing is reached through a link unless asked for: files are
// read without following links, replaced by writing a fresh name created
// exclusively and renaming it over the old one, and removed by name (a link
// removed is the link, never what it points at).

#include <sys/types.h>

#include <string>
#include <vector>

namespace host {

class OwnDirectory {
 public:
  OwnDirectory() = default;
  ~OwnDirectory();
  OwnDirectory(OwnDirectory&& other) noexcept;
  OwnDirectory& operator=(OwnDirectory&& other) noexcept;

  // Opens the directory at the absolute path, made (with the directories
  // above it) 0700 when missing. Links on the way are followed: the path is
  // the user's own setting. It must be a directory in which no one but the
  // user and root can rename what it holds: owned by either, and writable by
  // no one else unless only owners may rename there (the sticky bit).
  // False with a Dutch message naming it in error.
  bool OpenBase(const std::string& path, std::string& error);

  // Opens the entry name of parent, made 0700 when missing. It must be a
  // real directory (not a link), owned by the user, writable by no one else.
  // False with a Dutch message naming it in error; nothing is written then
  // but a missing directory made.
  bool OpenOwn(const OwnDirectory& parent, const std::string& name, std::string& error);

  // The directory's path, for messages.
  const std::string& path() const { return path_; }
  // Its device and inode.
  dev_t device() const { return device_; }
  ino_t inode() const { return inode_; }

  // The names it holds ("." and ".." left out).
  std::vector<std::string> Names() const;
  // Whether name is a regular file (a link is not).
  bool IsRegularFile(const std::string& name) const;
  // The bytes of the regular file name (at most limit of them), without
  // following a link. False when there is none.
  bool Read(const std::string& name, std::string& bytes, size_t limit) const;
  // Replaces name with a file holding bytes: a fresh name created
  // exclusively, written, and renamed over it. Never half-written.
  bool Replace(const std::string& name, const std::string& bytes) const;
  // Removes the entry name (no directory); true when it is gone.
  bool Remove(const std::string& name) const;
  // Makes name a new link to target, which must lead to the file whose
  // device and inode are given; the old entry of that name goes first.
  bool LinkAnew(const std::string& name, const std::string& target, dev_t device,
                ino_t inode) const;

 private:
  bool Adopt(int fd, const std::string& path, bool base, std::string& error);

  int fd_ = -1;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// Writes all of bytes to the descriptor fd; false when the host refuses.
bool WriteAll(int fd, const std::string& bytes);

}  // namespace host
