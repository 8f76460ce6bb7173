#pragma once
// Scratch files of the program's own, for work that does not fit in memory
// (sorting the keys of a big index). They lie in $TMPDIR (/tmp when it is
// not set), never beside the user's files, which may be on a share. A
// scratch file has no name from the moment it is made: nobody else sees it,
// and it is gone when it is closed or when the process ends, however it
// ends.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

class TempFile {
 public:
  TempFile() = default;
  ~TempFile() { Close(); }
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Makes the (empty) file. Answers a DOS code.
  int Create();
  // Appends count bytes. Answers a DOS code: kDosDiskWrite when the disk
  // (or the room of the scratch space in use) is full. After a failure the file is
  // as before the call, so that the append can be tried again.
  int Append(const void* data, size_t count);
  // Reads up to count bytes at byte position; *done is how many (0 at the
  // end). Answers a DOS code.
  int ReadAt(int64_t position, void* buffer, size_t count, size_t* done) const;
  int64_t Size() const { return size_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Gives the space back.
  void Close();

 private:
  int fd_ = -1;
  int64_t size_ = 0;
};

// Where scratch files are made and how much they may hold together: a seam
// (host/seam.h). The default is $TMPDIR (/tmp when it is not set) with the
// room its disk has.
class TempSpace {
 public:
  virtual ~TempSpace() = default;
  // The directory scratch files are made in.
  virtual std::string Directory() const;
  // The bytes all scratch files together may hold; negative: as many as the
  // disk takes.
  virtual int64_t Room() const { return -1; }
  // The bytes the disk of Directory() has free for the user; negative: not
  // known.
  virtual int64_t DiskFree() const;
};

// The default directory with a room of its own, as on a small disk
// (negative: as many as the disk takes).
class LimitedTempSpace : public TempSpace {
 public:
  explicit LimitedTempSpace(int64_t room) : room_(room) {}
  int64_t Room() const override { return room_; }

 private:
  int64_t room_;
};

// The scratch space in use. Swap it only while no scratch file is written.
TempSpace& TheTempSpace();
// Installs space (nullptr: the default); returns the previous one.
std::unique_ptr<TempSpace> Install(std::unique_ptr<TempSpace> space);

// The directory scratch files are made in: TheTempSpace().Directory().
std::string TempDirectory();
// The bytes the scratch files hold now, and the most they held since the
// last ResetTempSpacePeak.
int64_t TempSpaceUsed();
int64_t TempSpacePeak();
// The bytes scratch files may still take: what is left of the room of the
// scratch space in use and what its disk has free, the smaller of the two
// (negative: neither is known).
int64_t TempSpaceFree();
void ResetTempSpacePeak();

}  // namespace host
