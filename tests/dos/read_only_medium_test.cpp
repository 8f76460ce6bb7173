// Files on a read-only file system, as the host really refuses them: a
// write-protected disk (150) with the retry question, and nothing written.

#include "dos/data_file.h"
#include "dos/write_rights.h"
#include "dos_fixture.h"
#include "support/read_only_mount.h"

namespace {

class ReadOnlyMediumTest : public DosTest {
 protected:
  ReadOnlyMediumTest() : mount_(drive_.HostPath("ro")) {}
  void SetUp() override {
    DosTest::SetUp();
    if (!mount_.Unavailable().empty()) GTEST_SKIP() << mount_.Unavailable();
    drive_.WriteHostFile("ro/KLANT.DBF", "abcdefgh");
    ASSERT_TRUE(mount_.MakeReadOnly());
  }
  ReadOnlyMount mount_;
  DataFile file_;
};

TEST_F(ReadOnlyMediumTest, WriteToAFileOpenedForReadingAsksTheRetryQuestion) {
  ASSERT_TRUE(OpenFile(file_, "C:\\RO\\KLANT.DBF", 1));  // read only, without a word
  EXPECT_TRUE(console().waits.empty());
  char bytes[4] = {};
  EXPECT_EQ(ReadBlocks(file_, 2, 4, bytes), 4);
  console().PushKey('o');  // Opnieuw: still protected
  console().PushKey('a');  // Afbreken
  EXPECT_EQ(WriteBlocks(file_, 0, 4, "WXYZ"), 0);
  const std::string message =
      "Schrijven naar C:\\RO\\KLANT.DBF: Schijf beveiligd. " + RetryQuestion();
  EXPECT_EQ(Messages(), (std::vector<std::string>{message, message}));
  EXPECT_TRUE(lastFailed);
  CloseFile(file_);
  EXPECT_EQ(drive_.ReadHostFile("ro/KLANT.DBF"), "abcdefgh");
}

TEST_F(ReadOnlyMediumTest, CreateAsksTheRetryQuestionAndTruncatesNothing) {
  for (const char* name : {"C:\\RO\\KLANT.DBF", "C:\\RO\\NIEUW.DBF"}) {
    console().waits.clear();
    console().PushKey('a');
    EXPECT_FALSE(CreateFile(file_, name, 1)) << name;
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Cre\x89"
                                                    "er " +
                                                    std::string(name) + ": Schijf beveiligd. " +
                                                    RetryQuestion()}));
  }
  EXPECT_EQ(drive_.ReadHostFile("ro/KLANT.DBF"), "abcdefgh");
  EXPECT_FALSE(drive_.HostFileExists("ro/NIEUW.DBF"));
}

TEST_F(ReadOnlyMediumTest, WriteRightsTestAsksTheRetryQuestion) {
  console().PushKey('A');
  EXPECT_FALSE(TestWriteRights("C:\\RO\\KLANT.DBF"));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Test schrijfrechten: Schijf beveiligd. " +
                                                  RetryQuestion()}));
  EXPECT_TRUE(showErrors);
}

}  // namespace
