// Scratch files: nameless in $TMPDIR, their space counted, a failed append
// leaving the file as it was.
#include "host/temp_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host/file_system.h"
#include "host/seam.h"

namespace {

class TempFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/temp_file_test.XXXXXX";
    dir_ = mkdtemp(pattern);
    const char* old = std::getenv("TMPDIR");
    hadTmpdir_ = old != nullptr;
    if (hadTmpdir_) oldTmpdir_ = old;
    setenv("TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadTmpdir_)
      setenv("TMPDIR", oldTmpdir_.c_str(), 1);
    else
      unsetenv("TMPDIR");
    std::filesystem::remove_all(dir_);
  }
  bool DirectoryEmpty() const { return std::filesystem::is_empty(dir_); }

  std::string dir_;
  std::string oldTmpdir_;
  bool hadTmpdir_ = false;
};

TEST_F(TempFileTest, AScratchFileHasNoNameAndGivesBackWhatWasAppended) {
  EXPECT_EQ(host::TempDirectory(), dir_);
  host::TempFile file;
  ASSERT_EQ(file.Create(), host::kDosOk);
  EXPECT_TRUE(DirectoryEmpty()) << "nothing to leave behind";
  ASSERT_EQ(file.Append("abcdef", 6), host::kDosOk);
  ASSERT_EQ(file.Append("ghi", 3), host::kDosOk);
  EXPECT_EQ(file.Size(), 9);
  EXPECT_EQ(host::TempSpaceUsed(), 9);
  char got[16] = {};
  size_t done = 0;
  ASSERT_EQ(file.ReadAt(4, got, sizeof got, &done), host::kDosOk);
  EXPECT_EQ(std::string(got, done), "efghi");
  file.Close();
  EXPECT_EQ(host::TempSpaceUsed(), 0);
  EXPECT_TRUE(DirectoryEmpty());
}

TEST_F(TempFileTest, AFullDiskRefusesTheAppendAndLeavesTheFileAsItWas) {
  host::TempFile file;
  ASSERT_EQ(file.Create(), host::kDosOk);
  host::Scoped<host::LimitedTempSpace> space(10);
  ASSERT_EQ(file.Append("12345678", 8), host::kDosOk);
  EXPECT_EQ(file.Append("abc", 3), host::kDosDiskWrite);
  EXPECT_EQ(file.Size(), 8);
  EXPECT_EQ(host::TempSpaceUsed(), 8);
  ASSERT_EQ(file.Append("ab", 2), host::kDosOk) << "room for what fits";
  EXPECT_EQ(host::TempSpacePeak(), 10);
}

}  // namespace
