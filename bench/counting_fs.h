#pragma once
// A file system for the benchmarks that passes every call on to another and
// counts the reads, writes and seeks that reach it. All other calls that
// touch a file or directory count together as `others`.

#include <string>

#include "host/file_system.h"

namespace bench {

class CountingFileSystem : public host::FileSystemWrapper {
 public:
  explicit CountingFileSystem(host::FileSystem& base) : FileSystemWrapper(base) {}
  long reads = 0, writes = 0, seeks = 0, others = 0;
  void Reset() { reads = writes = seeks = others = 0; }

  int Open(const std::string& p, host::OpenMode m, host::FileHandle* h) override {
    ++others;
    return FileSystemWrapper::Open(p, m, h);
  }
  int Create(const std::string& p, host::FileHandle* h) override {
    ++others;
    return FileSystemWrapper::Create(p, h);
  }
  int Read(host::FileHandle h, void* b, size_t c, size_t* d) override {
    ++reads;
    return FileSystemWrapper::Read(h, b, c, d);
  }
  int Write(host::FileHandle h, const void* b, size_t c, size_t* d) override {
    ++writes;
    return FileSystemWrapper::Write(h, b, c, d);
  }
  int Seek(host::FileHandle h, int64_t p) override {
    ++seeks;
    return FileSystemWrapper::Seek(h, p);
  }
  int Size(host::FileHandle h, int64_t* s) override {
    ++others;
    return FileSystemWrapper::Size(h, s);
  }
  int Close(host::FileHandle h) override {
    ++others;
    return FileSystemWrapper::Close(h);
  }
  void Abandon(host::FileHandle h) override {
    ++others;
    FileSystemWrapper::Abandon(h);
  }
  int Delete(const std::string& p) override {
    ++others;
    return FileSystemWrapper::Delete(p);
  }
  int FollowName(host::FileHandle h, bool* r) override {
    ++others;
    return FileSystemWrapper::FollowName(h, r);
  }
  int LockExclusive(host::FileHandle h, bool* g) override {
    ++others;
    return FileSystemWrapper::LockExclusive(h, g);
  }
  int FindFirst(const std::string& s, uint8_t a, host::FindData* d) override {
    ++others;
    return FileSystemWrapper::FindFirst(s, a, d);
  }
  int FindNext(host::FindData* d) override {
    ++others;
    return FileSystemWrapper::FindNext(d);
  }
};

}  // namespace bench
