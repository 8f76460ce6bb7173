#pragma once
// A view of an open host file: the whole file mapped into memory for
// reading, so that many reads of it (a walk reading the records and index
// pages ahead, re-reading parts of the file) cost a copy each instead of a
// system call that copies. The view is made at the first read, and the
// file's size is looked at again at the first read after Recheck (called
// for every write to the file): the view is made anew when the size has
// changed. What a read gives is what the file holds at that moment, writes
// through any handle included; a read beyond the size last looked at is
// short, as at the end of the file. A file cut short by another program
// fails the read (host/guarded_copy.h). The mapped pages are the host's
// cached file pages, not memory of the program's own; Release gives them
// back.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "host/file_system.h"

namespace host {

class FileView {
 public:
  FileView() = default;
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  FileView(FileView&& other) noexcept;
  FileView& operator=(FileView&& other) noexcept;
  ~FileView();

  // What Read answers when the file cannot be viewed (not a regular file,
  // mapping refused): the caller reads it the usual way.
  static constexpr int kNoView = -1;

  // Reads up to count bytes at position of the file open as fd into
  // buffer; *done the bytes read (0 at or past the end). Answers a DOS
  // code, or kNoView.
  int Read(int fd, int64_t position, void* buffer, std::size_t count, std::size_t* done);
  // Reads the pieces in order, as Read reads each; *done the pieces read
  // completely before one lay beyond the end or could not be read.
  int ReadPieces(int fd, const ReadPiece* pieces, std::size_t count, std::size_t* done);
  // Makes the view of the file open as fd when there is none (or its size
  // is to be looked at again); whether there is one now.
  bool Ready(int fd);
  // Unmaps the view (the next Read makes a new one).
  void Release();
  // Asks the processor to bring count bytes at position of the view into
  // its cache, for a read soon; nothing when they lie outside the view.
  void Prefetch(int64_t position, std::size_t count) const;
  // Whether the file is mapped.
  bool Viewing() const { return bytes_ != nullptr; }
  // The file may have changed its size: the next Read looks again.
  void Recheck() { checked_ = false; }

 private:
  bool checked_ = false;
  // Ready's work: a DOS code, or kNoView.
  int Check(int fd);

  const char* bytes_ = nullptr;
  std::size_t size_ = 0;
  dev_t device_ = 0;  // the file mapped
  ino_t inode_ = 0;
};

}  // namespace host
