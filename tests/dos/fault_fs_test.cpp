// The fault-injecting file system that the file layer's tests (and others)
// rely on: which calls a rule hits, how often, and what the special codes do.

#include "support/fault_fs.h"

#include <gtest/gtest.h>

#include "support/temp_drive.h"

namespace {

TEST(FaultPattern, Matching) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  } cases[] = {
      {"KLANT.DBF", "C:\\DATA\\klant.dbf", true},
      {"KLANT.DBF", "KLANT.DBF", true},
      {"KLANT.DBF", "C:/data/KLANT.DBF", true},
      {"KLANT.DBF", "C:\\DATA\\KLANT.DBX", false},
      {"*.NDX", "C:\\DATA\\KLANT.NDX", true},
      {"TESTRGHT.?", "TESTRGHT.7", true},
      {"TESTRGHT.?", "TESTRGHT.17", false},
      {"TESTRGHT.*", "C:\\TESTRGHT.123", true},
      {"C:\\DATA\\*", "c:\\data\\klant.dbf", true},
      {"C:\\DATA\\*", "C:\\OTHER\\KLANT.DBF", false},
      {"*", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FaultPatternMatches(c.pattern, c.path), c.matches) << c.pattern << " " << c.path;
}

TEST(FaultFs, RulesAreUsedUpAndCallsCounted) {
  TempDrive drive;
  drive.WriteHostFile("klant.dbf", "abcdef");
  FaultFileSystem faults(drive.fs());
  faults.Fail(FsOp::kRead, "KLANT.DBF", 152, 2);
  faults.Fail(FsOp::kRead, "*", 5);
  host::FileHandle h = 0;
  ASSERT_EQ(faults.Open("C:\\KLANT.DBF", host::OpenMode::kRead, &h), 0);
  char buffer[6];
  size_t done = 99;
  EXPECT_EQ(faults.Read(h, buffer, 6, &done), 152);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(faults.Read(h, buffer, 6, &done), 152);
  EXPECT_EQ(faults.Read(h, buffer, 6, &done), 5);  // the next rule
  EXPECT_EQ(faults.Read(h, buffer, 3, &done), 0);
  EXPECT_EQ(std::string(buffer, done), "abc");
  EXPECT_EQ(faults.Calls(FsOp::kRead, "KLANT.DBF"), 4);
  EXPECT_EQ(faults.Calls(FsOp::kRead, "OTHER.DBF"), 0);

  // Short read and short write are answered as success with nothing moved.
  faults.Fail(FsOp::kRead, "*", 100);
  EXPECT_EQ(faults.Read(h, buffer, 3, &done), 0);
  EXPECT_EQ(done, 0u);
  faults.Fail(FsOp::kWrite, "*", 101, kAlways);
  EXPECT_EQ(faults.Write(h, "x", 1, &done), 0);
  EXPECT_EQ(faults.Write(h, "x", 1, &done), 0);
  EXPECT_EQ(done, 0u);
  faults.Clear();
  EXPECT_EQ(faults.Read(h, buffer, 3, &done), 0);
  EXPECT_EQ(std::string(buffer, done), "def");
  EXPECT_EQ(faults.Close(h), 0);
}

TEST(FaultFs, FailAfterLetsTheFirstCallsThrough) {
  TempDrive drive;
  FaultFileSystem faults(drive.fs());
  host::FileHandle h = 0;
  ASSERT_EQ(faults.Create("C:\\UIT.TXT", &h), 0);
  faults.FailAfter(2, FsOp::kWrite, "UIT.TXT", 160, 2);
  size_t done = 0;
  EXPECT_EQ(faults.Write(h, "a", 1, &done), 0);
  EXPECT_EQ(faults.Write(h, "b", 1, &done), 0);
  EXPECT_EQ(faults.Write(h, "c", 1, &done), 160);
  EXPECT_EQ(faults.Write(h, "d", 1, &done), 160);
  EXPECT_EQ(faults.Write(h, "e", 1, &done), 0);
  EXPECT_EQ(faults.Close(h), 0);
  EXPECT_EQ(drive.ReadHostFile("UIT.TXT"), "abe");
}

}  // namespace
