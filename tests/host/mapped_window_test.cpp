// Small reads stepping forward through a file come out of a mapped window
// of it (host/mapped_window.h): whatever the reads, they answer the bytes
// the file holds at that moment, as pread would.

#include "host/mapped_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/drives.h"
#include "support/temp_drive.h"

namespace {

using host::FileHandle;
using host::MappedWindow;
using host::OpenMode;

constexpr size_t kFileBytes = MappedWindow::kWindowBytes * 2 + 12345;

// Byte i of the file: not repeating within a window, so that a read from
// the wrong place shows.
std::string FileBytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 4099) & 0xFF);
  return bytes;
}

class MappedWindowTest : public ::testing::Test {
 protected:
  MappedWindowTest() : bytes_(FileBytes(kFileBytes)) {
    drive_.WriteHostFile("STEPS.DAT", bytes_);
    EXPECT_EQ(drive_.fs().Open("STEPS.DAT", OpenMode::kReadWrite, &handle_), 0);
  }
  ~MappedWindowTest() override { drive_.fs().Close(handle_); }

  // Reads count bytes at position through the file system.
  std::string ReadAt(int64_t position, size_t count) {
    std::string got(count, '\0');
    size_t done = 0;
    EXPECT_EQ(drive_.fs().Seek(handle_, position), 0);
    EXPECT_EQ(drive_.fs().Read(handle_, got.data(), count, &done), 0);
    got.resize(done);
    return got;
  }
  // Enough small forward steps from position for the window to be mapped.
  void StepForwardFrom(int64_t position) {
    for (int i = 0; i <= MappedWindow::kStreak; ++i) ReadAt(position + i * 100, 80);
  }

  TempDrive drive_;
  std::string bytes_;
  FileHandle handle_ = 0;
};

// Every read answers the file's bytes: steps forward within a window and
// across its end, back again, far ahead, large reads, reads past the end.
TEST_F(MappedWindowTest, ReadsAnswerTheFilesBytesHoweverTheyStep) {
  const int64_t window = static_cast<int64_t>(MappedWindow::kWindowBytes);
  struct Step {
    int64_t position;
    size_t count;
  };
  std::vector<Step> steps;
  for (int64_t at = 0; at < 3 * window; at += 3001) steps.push_back({at, 78});  // forward sweep
  steps.push_back({window - 40, 78});                            // across a window end
  steps.push_back({5, 78});                                      // back to the start
  steps.push_back({2 * window + 100, 78});                       // far ahead
  steps.push_back({window / 2, 200000});                         // a large read
  steps.push_back({static_cast<int64_t>(kFileBytes) - 30, 78});  // over the end
  steps.push_back({static_cast<int64_t>(kFileBytes) + 10, 78});  // past it
  for (const Step& step : steps) {
    const size_t from = std::min(static_cast<size_t>(step.position), kFileBytes);
    EXPECT_EQ(ReadAt(step.position, step.count), bytes_.substr(from, step.count))
        << "at " << step.position << ", " << step.count << " bytes";
  }
}

// What the handle writes, and the length it cuts the file to, show in the
// reads after it; a file cut short by another program while its window is
// mapped answers the end of the file, and the program goes on.
TEST_F(MappedWindowTest, WritesAndCutsShowInTheReadsAfter) {
  StepForwardFrom(1000);
  size_t done = 0;
  ASSERT_EQ(drive_.fs().Seek(handle_, 5000), 0);
  ASSERT_EQ(drive_.fs().Write(handle_, "WRITTEN", 7, &done), 0);
  EXPECT_EQ(ReadAt(4998, 11), bytes_.substr(4998, 2) + "WRITTEN" + bytes_.substr(5007, 2));

  ASSERT_EQ(drive_.fs().Truncate(handle_, 6000), 0);
  EXPECT_EQ(ReadAt(5990, 78), bytes_.substr(5990, 10));

  // Another program cuts the file while the window is mapped over it.
  ASSERT_EQ(drive_.fs().Truncate(handle_, kFileBytes), 0);
  StepForwardFrom(100000);
  ASSERT_EQ(::truncate(drive_.HostPath("STEPS.DAT").c_str(), 200000), 0);
  EXPECT_EQ(ReadAt(150000, 78).size(), 78u);
  EXPECT_EQ(ReadAt(300000, 78), "");
  EXPECT_EQ(ReadAt(400000, 78), "");
}

}  // namespace
