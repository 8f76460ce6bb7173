#pragma once
// A file system for the benchmarks that passes every call on to another and
// counts the reads, writes and seeks that reach it (all other calls that touch
// a file or directory together as `others`).

#include <string>

#include "host/file_system.h"

namespace bench {

class CountingFileSystem : public host::FileSystem {
 public:
  explicit CountingFileSystem(host::FileSystem& base) : base_(base) {}
  long reads = 0, writes = 0, seeks = 0, others = 0;
  void Reset() { reads = writes = seeks = others = 0; }

  int Open(const std::string& p, host::OpenMode m, host::FileHandle* h) override {
    ++others;
    return base_.Open(p, m, h);
  }
  int Create(const std::string& p, host::FileHandle* h) override {
    ++others;
    return base_.Create(p, h);
  }
  int Read(host::FileHandle h, void* b, size_t c, size_t* d) override {
    ++reads;
    return base_.Read(h, b, c, d);
  }
  int Write(host::FileHandle h, const void* b, size_t c, size_t* d) override {
    ++writes;
    return base_.Write(h, b, c, d);
  }
  int Seek(host::FileHandle h, int64_t p) override {
    ++seeks;
    return base_.Seek(h, p);
  }
  int Size(host::FileHandle h, int64_t* s) override {
    ++others;
    return base_.Size(h, s);
  }
  int Close(host::FileHandle h) override {
    ++others;
    return base_.Close(h);
  }
  void Abandon(host::FileHandle h) override {
    ++others;
    base_.Abandon(h);
  }
  int Delete(const std::string& p) override {
    ++others;
    return base_.Delete(p);
  }
  int FindFirst(const std::string& s, uint8_t a, host::FindData* d) override {
    ++others;
    return base_.FindFirst(s, a, d);
  }
  int FindNext(host::FindData* d) override {
    ++others;
    return base_.FindNext(d);
  }
  char CurrentDrive() override { return base_.CurrentDrive(); }
  int SetCurrentDrive(char l) override { return base_.SetCurrentDrive(l); }
  int CurrentDirectory(char l, std::string* d) override { return base_.CurrentDirectory(l, d); }
  int ChangeDirectory(const std::string& p) override { return base_.ChangeDirectory(p); }
  int IsNetworkDrive(char l, bool* n) override { return base_.IsNetworkDrive(l, n); }
  int HostPath(const std::string& p, std::string* h) override { return base_.HostPath(p, h); }
  std::string DosPathOf(const std::string& h) override { return base_.DosPathOf(h); }

 private:
  host::FileSystem& base_;
};

}  // namespace bench
