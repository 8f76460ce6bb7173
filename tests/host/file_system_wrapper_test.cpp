#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/file_system.h"

namespace {

using host::FileHandle;
using host::FileSystem;

// Notes the name of every call that reaches it and answers with a code of
// its own, so that a wrapper must pass the call and its answer on.
class RecordingFileSystem : public FileSystem {
 public:
  std::vector<std::string> calls;

  int Open(const std::string&, host::OpenMode, FileHandle*) override { return Note("Open"); }
  int Create(const std::string&, FileHandle*) override { return Note("Create"); }
  int Read(FileHandle, void*, size_t, size_t*) override { return Note("Read"); }
  int Write(FileHandle, const void*, size_t, size_t*) override { return Note("Write"); }
  int Seek(FileHandle, int64_t) override { return Note("Seek"); }
  int Size(FileHandle, int64_t*) override { return Note("Size"); }
  int Truncate(FileHandle, int64_t) override { return Note("Truncate"); }
  int Status(FileHandle, host::FileStatus*) override { return Note("Status"); }
  int Close(FileHandle) override { return Note("Close"); }
  void Abandon(FileHandle) override { Note("Abandon"); }
  int Delete(const std::string&) override { return Note("Delete"); }
  int FollowName(FileHandle, bool*) override { return Note("FollowName"); }
  int LockExclusive(FileHandle, bool*) override { return Note("LockExclusive"); }
  int FindFirst(const std::string&, uint8_t, host::FindData*) override { return Note("FindFirst"); }
  int FindNext(host::FindData*) override { return Note("FindNext"); }
  char CurrentDrive() override { return static_cast<char>(Note("CurrentDrive")); }
  int SetCurrentDrive(char) override { return Note("SetCurrentDrive"); }
  int CurrentDirectory(char, std::string*) override { return Note("CurrentDirectory"); }
  int ChangeDirectory(const std::string&) override { return Note("ChangeDirectory"); }
  int IsNetworkDrive(char, bool*) override { return Note("IsNetworkDrive"); }
  int HostPath(const std::string&, std::string*) override { return Note("HostPath"); }
  std::string DosPathOf(const std::string&) override { return std::to_string(Note("DosPathOf")); }

 private:
  int Note(const char* name) {
    calls.push_back(name);
    return static_cast<int>(calls.size()) + 40;  // differs from every default answer
  }
};

// Each call of the interface reaches the target as itself, exactly once,
// with the target's answer; a call the wrapper left to the interface's
// default would arrive as other calls or not at all.
TEST(FileSystemWrapperTest, EveryCallReachesTheTargetAsItself) {
  char buffer[4];
  size_t done = 0;
  bool flag = false;
  int64_t size = 0;
  std::string text;
  FileHandle handle = 0;
  host::FindData find;
  host::FileStatus status;
  const std::vector<std::pair<std::string, std::function<int(FileSystem&)>>> cases = {
      {"Open", [&](FileSystem& fs) { return fs.Open("A", host::OpenMode::kRead, &handle); }},
      {"Create", [&](FileSystem& fs) { return fs.Create("A", &handle); }},
      {"Read", [&](FileSystem& fs) { return fs.Read(1, buffer, 1, &done); }},
      {"Write", [&](FileSystem& fs) { return fs.Write(1, buffer, 1, &done); }},
      {"Seek", [&](FileSystem& fs) { return fs.Seek(1, 0); }},
      {"Size", [&](FileSystem& fs) { return fs.Size(1, &size); }},
      {"Truncate", [&](FileSystem& fs) { return fs.Truncate(1, 0); }},
      {"Status", [&](FileSystem& fs) { return fs.Status(1, &status); }},
      {"Close", [&](FileSystem& fs) { return fs.Close(1); }},
      {"Abandon", [&](FileSystem& fs) { return fs.Abandon(1), 41; }},
      {"Delete", [&](FileSystem& fs) { return fs.Delete("A"); }},
      {"FollowName", [&](FileSystem& fs) { return fs.FollowName(1, &flag); }},
      {"LockExclusive", [&](FileSystem& fs) { return fs.LockExclusive(1, &flag); }},
      {"FindFirst", [&](FileSystem& fs) { return fs.FindFirst("*.*", 0, &find); }},
      {"FindNext", [&](FileSystem& fs) { return fs.FindNext(&find); }},
      {"CurrentDrive", [&](FileSystem& fs) { return static_cast<int>(fs.CurrentDrive()); }},
      {"SetCurrentDrive", [&](FileSystem& fs) { return fs.SetCurrentDrive('C'); }},
      {"CurrentDirectory", [&](FileSystem& fs) { return fs.CurrentDirectory(0, &text); }},
      {"ChangeDirectory", [&](FileSystem& fs) { return fs.ChangeDirectory("\\"); }},
      {"IsNetworkDrive", [&](FileSystem& fs) { return fs.IsNetworkDrive('C', &flag); }},
      {"HostPath", [&](FileSystem& fs) { return fs.HostPath("A", &text); }},
      {"DosPathOf", [&](FileSystem& fs) { return std::stoi(fs.DosPathOf("/a")); }},
  };
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    RecordingFileSystem target;
    host::FileSystemWrapper wrapper(target);
    EXPECT_EQ(call(wrapper), 41);
    EXPECT_EQ(target.calls, std::vector<std::string>{name});
  }
}

}  // namespace
