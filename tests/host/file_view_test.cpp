// Reading a file ahead through a view of it (ReadAt): the same bytes as a
// seek and a read, whatever has been written to the file since, and a read
// that fails instead of a crash when another program cuts the file short.

#include "host/file_view.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/dos_fs.h"
#include "host/guarded_copy.h"
#include "host/signals.h"
#include "support/temp_drive.h"

namespace {

using host::FileHandle;
using host::kDosOk;

std::string Pattern(size_t n, char salt) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<char>((i * 7 + static_cast<size_t>(salt)) % 251);
  return bytes;
}

class FileViewTest : public ::testing::Test {
 protected:
  host::DosFileSystem& fs() { return drive_.fs(); }

  FileHandle Open(const std::string& path) {
    FileHandle handle = 0;
    EXPECT_EQ(fs().Open(path, host::OpenMode::kReadWrite, &handle), kDosOk);
    return handle;
  }

  // What ReadAt gives, and what Seek and Read give, at position.
  std::string ViewRead(FileHandle handle, int64_t position, size_t count, int* code = nullptr) {
    std::string bytes(count, '\0');
    size_t done = 0;
    const int answer = fs().ReadAt(handle, position, bytes.data(), count, &done);
    if (code != nullptr) *code = answer;
    bytes.resize(done);
    return bytes;
  }
  std::string SeekRead(FileHandle handle, int64_t position, size_t count) {
    std::string bytes(count, '\0');
    size_t done = 0;
    EXPECT_EQ(fs().Seek(handle, position), kDosOk);
    EXPECT_EQ(fs().Read(handle, bytes.data(), count, &done), kDosOk);
    bytes.resize(done);
    return bytes;
  }

  TempDrive drive_;
};

TEST_F(FileViewTest, ReadAtGivesWhatSeekAndReadGiveAndLeavesTheSamePosition) {
  drive_.WriteHostFile("A.DAT", Pattern(20000, 1));
  const FileHandle handle = Open("C:\\A.DAT");
  ASSERT_TRUE(fs().ViewsFile(handle));
  const struct {
    int64_t position;
    size_t count;
  } cases[] = {{0, 100},    {4090, 20},  {12345, 4096}, {19990, 100},
               {20000, 10}, {30000, 10}, {0, 20000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.count));
    const std::string viewed = ViewRead(handle, c.position, c.count);
    EXPECT_EQ(viewed, SeekRead(handle, c.position, c.count));
    // The position after ReadAt is behind what it read, as after a read.
    ViewRead(handle, c.position, c.count);
    char next[8] = {};
    size_t done = 0;
    ASSERT_EQ(fs().Read(handle, next, sizeof next, &done), kDosOk);
    EXPECT_EQ(std::string(next, done),
              SeekRead(handle, c.position + static_cast<int64_t>(viewed.size()), 8));
  }
  EXPECT_EQ(fs().Close(handle), kDosOk);
}

// Pieces in any order, each what ReadAt gives; one that does not lie
// wholly inside the file ends the pieces, as the end of the file.
TEST_F(FileViewTest, ReadPiecesAtGivesEachPieceAsReadAtDoes) {
  drive_.WriteHostFile("A.DAT", Pattern(50000, 6));
  const FileHandle handle = Open("C:\\A.DAT");
  const struct {
    int64_t position;
    size_t count;
  } wanted[] = {{0, 78}, {49922, 78}, {4090, 78}, {30000, 1}, {12345, 0}, {49990, 78}, {100, 78}};
  std::vector<std::string> bytes;
  std::vector<host::ReadPiece> pieces;
  for (const auto& w : wanted) bytes.emplace_back(w.count, '?');
  for (size_t i = 0; i < bytes.size(); ++i)
    pieces.push_back({wanted[i].position, wanted[i].count, bytes[i].data()});
  size_t done = 99;
  ASSERT_EQ(fs().ReadPiecesAt(handle, pieces.data(), pieces.size(), &done), kDosOk);
  EXPECT_EQ(done, 5u) << "the piece at 49990 runs past the end";
  for (size_t i = 0; i < done; ++i)
    EXPECT_EQ(bytes[i], ViewRead(handle, wanted[i].position, wanted[i].count)) << i;
  EXPECT_EQ(bytes[5], std::string(78, '?'));
  EXPECT_EQ(bytes[6], std::string(78, '?'));

  FileHandle device = 0;
  ASSERT_EQ(fs().Open("NUL", host::OpenMode::kReadWrite, &device), kDosOk);
  EXPECT_EQ(fs().ReadPiecesAt(device, pieces.data(), 1, &done), host::kDosInvalidFunction);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(fs().Close(device), kDosOk);
  EXPECT_EQ(fs().Close(handle), kDosOk);
}

// Writes through the same or another handle, a file grown or made anew in
// place (Create): the next ReadAt gives the file as it is now.
TEST_F(FileViewTest, ReadAtSeesEveryWriteToTheFile) {
  drive_.WriteHostFile("A.DAT", Pattern(10000, 2));
  const FileHandle reader = Open("C:\\A.DAT");
  const FileHandle writer = Open("C:\\A.DAT");
  ASSERT_EQ(ViewRead(reader, 0, 10000), Pattern(10000, 2));

  auto write = [&](FileHandle handle, int64_t position, const std::string& bytes) {
    size_t done = 0;
    ASSERT_EQ(fs().Seek(handle, position), kDosOk);
    ASSERT_EQ(fs().Write(handle, bytes.data(), bytes.size(), &done), kDosOk);
    ASSERT_EQ(done, bytes.size());
  };
  write(writer, 5000, "NIEUW");
  EXPECT_EQ(ViewRead(reader, 4998, 9), SeekRead(reader, 4998, 9));
  EXPECT_EQ(ViewRead(reader, 5000, 5), "NIEUW");

  write(reader, 10000, Pattern(9000, 3));  // grown through the reader itself
  EXPECT_EQ(ViewRead(reader, 9990, 9010), SeekRead(reader, 9990, 9010));
  EXPECT_EQ(ViewRead(reader, 9990, 9010).size(), 9010u);

  FileHandle made = 0;
  ASSERT_EQ(fs().Create("C:\\A.DAT", &made), kDosOk);  // cut to nothing in place
  int code = -1;
  EXPECT_EQ(ViewRead(reader, 0, 100, &code), "");
  EXPECT_EQ(code, kDosOk);
  write(made, 0, "KORT");
  EXPECT_EQ(ViewRead(reader, 0, 100), "KORT");
  for (FileHandle handle : {reader, writer, made}) EXPECT_EQ(fs().Close(handle), kDosOk);
}

TEST_F(FileViewTest, OnlyRegularFilesWithBytesAreViewed) {
  drive_.WriteHostFile("LEEG.DAT", "");
  const FileHandle empty = Open("C:\\LEEG.DAT");
  EXPECT_FALSE(fs().ViewsFile(empty));
  EXPECT_EQ(ViewRead(empty, 0, 10), "");
  FileHandle device = 0;
  ASSERT_EQ(fs().Open("NUL", host::OpenMode::kReadWrite, &device), kDosOk);
  EXPECT_FALSE(fs().ViewsFile(device));
  EXPECT_EQ(ViewRead(device, 0, 10), "");
  EXPECT_FALSE(fs().ViewsFile(999));
  EXPECT_EQ(fs().Close(empty), kDosOk);
  EXPECT_EQ(fs().Close(device), kDosOk);
}

// Another program cuts the file short behind the view's back: the read of
// a page that is gone fails, the program goes on, and the next read sees
// the file as it is. So also with the program's fatal-error handlers in
// force (a bus error elsewhere would end the program with a run-time error).
void ReadOfAFileCutShort(TempDrive& drive, bool fatalHandlers) {
  if (fatalHandlers) host::InstallFatalHandlers();
  drive.WriteHostFile("A.DAT", Pattern(5 * 4096, 4));
  FileHandle handle = 0;
  if (drive.fs().Open("C:\\A.DAT", host::OpenMode::kReadWrite, &handle) != kDosOk) std::_Exit(2);
  FileHandle other = 0;
  if (drive.fs().Open("C:\\A.DAT", host::OpenMode::kReadWrite, &other) != kDosOk) std::_Exit(2);
  char bytes[4096];
  size_t done = 0;
  if (drive.fs().ReadAt(handle, 0, bytes, 100, &done) != kDosOk || done != 100) std::_Exit(3);
  if (drive.fs().ReadAt(other, 0, bytes, 100, &done) != kDosOk || done != 100) std::_Exit(3);
  if (::truncate(drive.HostPath("A.DAT").c_str(), 100) != 0) std::_Exit(4);
  if (drive.fs().ReadAt(handle, 3 * 4096, bytes, sizeof bytes, &done) != host::kDosReadFault)
    std::_Exit(5);
  if (drive.fs().ReadAt(handle, 3 * 4096, bytes, sizeof bytes, &done) != kDosOk || done != 0)
    std::_Exit(6);
  if (drive.fs().ReadAt(handle, 0, bytes, sizeof bytes, &done) != kDosOk || done != 100)
    std::_Exit(7);
  // Pieces before the cut are read, the one behind it fails.
  char small[2][10];
  const host::ReadPiece pieces[] = {
      {10, 10, small[0]}, {4 * 4096, 10, small[1]}, {20, 10, small[0]}};
  if (drive.fs().ReadPiecesAt(other, pieces, 3, &done) != host::kDosReadFault || done != 1)
    std::_Exit(8);
  if (drive.fs().ReadPiecesAt(other, pieces, 3, &done) != kDosOk || done != 1) std::_Exit(9);
  std::_Exit(0);
}

TEST_F(FileViewTest, AFileCutShortFailsTheReadInsteadOfEndingTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ReadOfAFileCutShort(drive_, false), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ReadOfAFileCutShort(drive_, true), ::testing::ExitedWithCode(0), "");
}

// A fault outside the bytes copied is not the copy's: it still ends the
// program as the handler in force ends it (the default: killed by the
// signal; a sanitizer's: its report and exit code), as without a copy ever
// made. The child's own exit codes from 10 on say that it went on.
TEST_F(FileViewTest, AFaultOutsideTheCopyIsLeftToTheHandlerInForce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  drive_.WriteHostFile("A.DAT", Pattern(2 * 4096, 5));
  auto endedByTheFault = [](int status) {
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGBUS;
    return WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) < 10;
  };
  EXPECT_EXIT(
      {
        const int fd = ::open(drive_.HostPath("A.DAT").c_str(), O_RDWR);
        auto* mapped =
            static_cast<volatile char*>(::mmap(nullptr, 2 * 4096, PROT_READ, MAP_SHARED, fd, 0));
        char from[16] = "vijftien tekens";
        char to[16] = {};
        if (!host::CopyGuarded(to, from, sizeof from) || std::string(to) != from) std::_Exit(11);
        if (::ftruncate(fd, 0) != 0) std::_Exit(12);
        const char gone = mapped[4096];
        std::_Exit(gone == 0 ? 13 : 14);
      },
      endedByTheFault, "");
}

}  // namespace
