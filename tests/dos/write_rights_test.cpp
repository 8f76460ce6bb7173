// The write-rights test with its scratch file TESTRGHT.<n>.

#include "dos/write_rights.h"

#include <filesystem>

#include "dos_fixture.h"
#include "support/fault_fs.h"

namespace {

class WriteRightsTest : public DosTest {
 protected:
  int ScratchFilesLeft() {
    int n = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive_.Root())) {
      if (entry.path().filename().string().rfind("TESTRGHT.", 0) == 0) ++n;
    }
    return n;
  }
  // Creates tried on a scratch name with an extension of one to three digits.
  static int ScratchCreates(const FaultFileSystem& faults) {
    int n = 0;
    for (const char* pattern : {"TESTRGHT.?", "TESTRGHT.??", "TESTRGHT.???"})
      n += faults.Calls(FsOp::kCreate, pattern);
    return n;
  }
};

TEST_F(WriteRightsTest, WritableDirectoryLeavesNoFile) {
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  EXPECT_TRUE(TestWriteRights("C:\\DATA\\KLANT.DBF"));
  EXPECT_FALSE(lastFailed);
  EXPECT_EQ(ScratchCreates(faults), 1);
  EXPECT_EQ(faults.Calls(FsOp::kCreate, "C:\\DATA\\TESTRGHT.*"), 1);
  EXPECT_EQ(faults.Calls(FsOp::kDelete, "C:\\DATA\\TESTRGHT.*"), 1);
  EXPECT_EQ(ScratchFilesLeft(), 0);
  EXPECT_TRUE(console().waits.empty());
  EXPECT_TRUE(showErrors);
}

TEST_F(WriteRightsTest, RefusingDirectoryAnswersFalseSilently) {
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  faults.Fail(FsOp::kCreate, "TESTRGHT.*", 5, kAlways);
  EXPECT_FALSE(TestWriteRights("C:\\DATA\\KLANT.DBF"));
  EXPECT_TRUE(console().waits.empty());
  EXPECT_EQ(ScratchFilesLeft(), 0);
  EXPECT_TRUE(showErrors);
  // A missing directory is the same kind of answer.
  EXPECT_FALSE(TestWriteRights("C:\\NODIR\\KLANT.DBF"));
  EXPECT_TRUE(console().waits.empty());
}

TEST_F(WriteRightsTest, ScratchFileThatCannotBeDeletedIsReported) {
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  faults.Fail(FsOp::kDelete, "TESTRGHT.*", 5);
  console().PushKey('\r');
  EXPECT_TRUE(TestWriteRights("C:\\DATA\\KLANT.DBF"));
  ASSERT_EQ(console().waits.size(), 1u);
  EXPECT_EQ(console().waits[0].message.rfind("Verwijder C:\\DATA\\TESTRGHT.", 0), 0u);
  EXPECT_NE(console().waits[0].message.find(": Operatie niet toegestaan. "), std::string::npos);
}

}  // namespace
