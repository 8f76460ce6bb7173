#pragma once
// Small reads that step forward through a regular file, as a walk reads the
// records it looked ahead in file order, are copied out of a window of the
// file mapped into memory instead of costing a system call each. Only one
// window of a file is mapped at a time, at most kWindowBytes, so that the
// file's pages in memory stay bounded however large the file is; the window
// moves forward with the reads and is given back as it moves. Other reads
// (large ones, reads going back or far ahead) leave the window alone and go
// to the file with pread, as before.
//
// A file that is cut short by another program while it is mapped makes the
// pages beyond its end unreadable: such a read does not crash the program but
// is answered "not from the window", and is then read from the file itself.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace host {

class MappedWindow {
 public:
  static constexpr size_t kWindowBytes = size_t{4} << 20;
  // Reads of at most this many bytes are served from the window.
  static constexpr size_t kReadBytes = size_t{64} << 10;
  // Short steps forward over a few bytes, of small reads in a row (each
  // starting after the end of the one before, by at most kStepBytes),
  // before a window is mapped: reads that jump about the file, as a list in
  // index order does, and reads one after the other, which the table reads
  // ahead of itself, keep going to the file.
  // A window is mapped only for steps that are on average at most
  // kDenseBytes apart (a page of the file for about every read): a page
  // mapped costs more than a read of its own.
  static constexpr int kStreak = 64;
  static constexpr int64_t kStepBytes = 64 << 10;
  static constexpr size_t kDenseBytes = 4096;

  MappedWindow() = default;
  MappedWindow(const MappedWindow&) = delete;
  MappedWindow& operator=(const MappedWindow&) = delete;
  MappedWindow(MappedWindow&& other) noexcept;
  MappedWindow& operator=(MappedWindow&& other) noexcept;
  ~MappedWindow() { Drop(); }

  // Copies count bytes at position of file fd into buffer when the window
  // (mapped now if the reads so far step forward) holds all of them: true,
  // *done being count. False when the bytes are to be read with pread.
  bool Read(int fd, int64_t position, void* buffer, size_t count, size_t* done);
  // Gives the window back (the file was written shorter, or is another one).
  void Drop();

 private:
  bool Map(int fd, int64_t position);

  const char* base_ = nullptr;
  int64_t start_ = 0;        // file position of base_
  size_t length_ = 0;        // bytes mapped
  int64_t lastEnd_ = -1;     // end of the previous small read
  int streak_ = 0;           // forward steps in a row
  int64_t streakStart_ = 0;  // where they began
};

}  // namespace host
