// Block files through the retry dialogs: the sentences, the retry question,
// short reads and writes and the silent access-denied retries.

#include "dos/data_file.h"

#include "dos/io_result.h"
#include "dos/shown_names.h"
#include "dos_fixture.h"
#include "screen/colours.h"
#include "screen/key_codes.h"
#include "support/fault_fs.h"

namespace {

class DataFileTest : public DosTest {
 protected:
  // A file of blocks of 10 bytes: "0000000000", "1111111111", ...
  void MakeBlocks(const std::string& relative, int blocks) {
    std::string bytes;
    for (int i = 0; i < blocks; ++i) bytes += std::string(10, static_cast<char>('0' + i));
    drive_.WriteHostFile(relative, bytes);
  }
  DataFile file_;
};

TEST_F(DataFileTest, MissingFileShowsPathTextAndKeyPrompt) {
  console().PushKey(kKeyEnter);
  EXPECT_FALSE(OpenFile(file_, "C:\\DATA\\KLANT.DBF", 1));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"C:\\DATA\\KLANT.DBF: Bestand niet gevonden. " + Prompt()}));
  EXPECT_EQ(file_.mode, FileMode::kClosed);
  EXPECT_TRUE(lastFailed);
  // Shown in the error colour after the console bell, in the box at 3, 2.
  const auto& wait = console().waits[0];
  EXPECT_EQ(wait.textAttr, errorColour);
  EXPECT_EQ(wait.bells, 1);
  EXPECT_EQ(wait.rows[1].substr(2, 17), "C:\\DATA\\KLANT.DBF");
  EXPECT_EQ(messageColour, 15);
  EXPECT_EQ(lastError, 0);  // cleared once shown
}

TEST_F(DataFileTest, MissingFileWithMessagesOffIsSilent) {
  showErrors = false;
  EXPECT_FALSE(OpenFile(file_, "KLANT.DBF", 1));
  EXPECT_TRUE(console().waits.empty());
  EXPECT_EQ(lastError, 2);
  EXPECT_TRUE(lastFailed);
}

TEST_F(DataFileTest, DriveNotReadyAsksEvenWithMessagesOff) {
  drive_.WriteHostFile("data/kaart/klant.dbf", "x");
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  faults.Fail(FsOp::kOpen, "KLANT.DBF", 152);
  showErrors = false;
  console().PushKey(kKeyEnter);  // Opnieuw, the answer shown
  EXPECT_TRUE(OpenFile(file_, "KLANT.DBF", 1));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"KLANT.DBF: Schijf niet gereed. " + RetryQuestion()}));
  EXPECT_EQ(faults.Calls(FsOp::kOpen, "KLANT.DBF"), 2);
  EXPECT_EQ(file_.mode, FileMode::kReadWrite);
  EXPECT_FALSE(lastFailed);
  CloseFile(file_);
}

TEST_F(DataFileTest, WriteProtectedMediumAsksTheRetryQuestion) {
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  ASSERT_TRUE(CreateFile(file_, "C:\\DATA\\KLANT.DBF", 1));
  faults.Fail(FsOp::kWrite, "KLANT.DBF", 150, 2);
  console().PushKey('o');  // Opnieuw: still protected
  console().PushKey('a');  // Afbreken
  EXPECT_EQ(WriteBlocks(file_, 0, 4, "abcd"), 0);
  const std::string message =
      "Schrijven naar C:\\DATA\\KLANT.DBF: Schijf beveiligd. " + RetryQuestion();
  EXPECT_EQ(Messages(), (std::vector<std::string>{message, message}));
  EXPECT_TRUE(lastFailed);
  EXPECT_EQ(file_.mode, FileMode::kReadWrite);  // an open file stays open
  // Once the medium is writable again, Opnieuw gets the write through.
  faults.Fail(FsOp::kWrite, "KLANT.DBF", 150, 1);
  console().PushKey('R');
  EXPECT_EQ(WriteBlocks(file_, 0, 4, "abcd"), 4);
  EXPECT_FALSE(lastFailed);
  CloseFile(file_);
  EXPECT_EQ(drive_.ReadHostFile("data/KLANT.DBF"), "abcd");
}

TEST_F(DataFileTest, AccessDeniedIsRetriedSilentlyTwice) {
  MakeBlocks("data/kaart/shared.dbf", 2);
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  ASSERT_TRUE(OpenFile(file_, "SHARED.DBF", 10));
  char buffer[20] = {};

  // Two in a row: absorbed with two short beeps, the read goes through.
  faults.Fail(FsOp::kRead, "SHARED.DBF", 5, 2);
  EXPECT_EQ(ReadBlocks(file_, 0, 2, buffer), 2);
  EXPECT_EQ(std::string(buffer, 20), "00000000001111111111");
  EXPECT_TRUE(console().waits.empty());
  const std::vector<FakeConsole::Sound> twoBeeps = {{150, 15}, {150, 15}};
  EXPECT_EQ(console().tones, twoBeeps);

  // Three in a row: the third is shown, with the key prompt, and the read
  // gives up.
  console().tones.clear();
  faults.Fail(FsOp::kRead, "SHARED.DBF", 5, 3);
  console().PushKey(kKeyEnter);
  EXPECT_EQ(ReadBlocks(file_, 0, 2, buffer), 0);
  EXPECT_EQ(console().tones, twoBeeps);
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Lezen SHARED.DBF: Operatie niet toegestaan. " + Prompt()}));
  EXPECT_TRUE(lastFailed);
  EXPECT_EQ(faults.Calls(FsOp::kRead, "SHARED.DBF"), 3 + 3);
  CloseFile(file_);
}

// A file opened through a link under another name (a table named directly,
// reached through its configuration directory) is named as the user's own
// file in every dialog, and so is its memo file; other files keep theirs.
TEST_F(DataFileTest, DialogsNameTheUsersOwnFile) {
  MakeBlocks("data/cache/klant.dbf", 2);
  ShowFilesAs({"C:\\DATA\\CACHE\\KLANT.DBF"}, "C:\\HOME\\KAART\\KLANT.DBF");
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  ASSERT_TRUE(OpenFile(file_, "C:\\DATA\\CACHE\\KLANT.DBF", 10));
  char buffer[20] = {};
  faults.Fail(FsOp::kRead, "KLANT.DBF", 100);
  console().PushKey(kKeyEnter);
  EXPECT_EQ(ReadBlocks(file_, 0, 2, buffer), 0);
  CloseFile(file_);
  DataFile memo, other;
  console().PushKey(kKeyEnter);
  EXPECT_FALSE(OpenFile(memo, "c:\\data\\cache\\klant.dbt", 1));
  console().PushKey(kKeyEnter);
  EXPECT_FALSE(OpenFile(other, "C:\\DATA\\CACHE\\KLANT2.DBF", 1));
  ShowFilesAs({}, "");
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                "Lezen C:\\HOME\\KAART\\KLANT.DBF: Fout bij lezen van schijf. " + Prompt(),
                "C:\\HOME\\KAART\\KLANT.dbt: Bestand niet gevonden. " + Prompt(),
                "C:\\DATA\\CACHE\\KLANT2.DBF: Bestand niet gevonden. " + Prompt()}));
}

// A file on a drive of its own (a directory DOS names cannot say) is named
// in its dialogs as the file system shows it to the user.
TEST_F(DataFileTest, DialogsNameAFileOnADriveOfItsOwnAsTheUserKnowsIt) {
  class OwnDrive : public host::FileSystemWrapper {
   public:
    using FileSystemWrapper::FileSystemWrapper;
    std::string ShownPath(const std::string& path) override {
      return path.rfind("C:\\DATA\\", 0) == 0 ? "/home/ans/kaart/a b/" + path.substr(8) : path;
    }
  };
  OwnDrive own(host::TheFileSystem());
  ScopedFileSystem use(own);
  console().PushKey(kKeyEnter);
  EXPECT_FALSE(OpenFile(file_, "C:\\DATA\\KLANT.DBF", 1));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"/home/ans/kaart/a b/KLANT.DBF: Bestand niet "
                                                  "gevonden. " +
                                                  Prompt()}));
}

TEST_F(DataFileTest, ShortReadsAndReadingOn) {
  MakeBlocks("data/kaart/blocks.dat", 3);
  ASSERT_TRUE(OpenFile(file_, "BLOCKS.DAT", 10));
  char buffer[50] = {};
  // Fewer blocks than asked: the count, no error.
  EXPECT_EQ(ReadBlocks(file_, 2, 5, buffer), 1);
  EXPECT_EQ(std::string(buffer, 10), "2222222222");
  EXPECT_FALSE(lastFailed);
  // Position -1 reads on where the last transfer ended.
  EXPECT_EQ(ReadBlocks(file_, 0, 1, buffer), 1);
  EXPECT_EQ(ReadBlocks(file_, -1, 1, buffer), 1);
  EXPECT_EQ(std::string(buffer, 10), "1111111111");
  EXPECT_TRUE(console().waits.empty());
  // No block at all: code 100.
  console().PushKey(kKeyEnter);
  EXPECT_EQ(ReadBlocks(file_, 3, 1, buffer), 0);
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Lezen BLOCKS.DAT: Fout bij lezen van schijf. " + Prompt()}));
  EXPECT_TRUE(lastFailed);
  EXPECT_EQ(FileSizeOf(file_), 3);
  CloseFile(file_);
}

TEST_F(DataFileTest, ShortWriteIsDiskFull) {
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  ASSERT_TRUE(CreateFile(file_, "FULL.DAT", 2));
  faults.Fail(FsOp::kWrite, "FULL.DAT", 101);
  console().PushKey(kKeyEnter);
  EXPECT_EQ(WriteBlocks(file_, 0, 2, "abcd"), 0);
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Schrijven naar FULL.DAT: Fout bij schrijven naar schijf. " +
                                      Prompt()}));
  CloseFile(file_);
}

TEST_F(DataFileTest, BlockSizeZeroMeans128) {
  drive_.WriteHostFile("data/kaart/big.dat", std::string(300, 'x'));
  ASSERT_TRUE(OpenFile(file_, "BIG.DAT", 0));
  EXPECT_EQ(file_.blockSize, 128);
  char buffer[256];
  EXPECT_EQ(ReadBlocks(file_, 1, 2, buffer), 1);  // bytes 128..299: one whole block
  EXPECT_EQ(FileSizeOf(file_), 2);
  CloseFile(file_);
}

TEST_F(DataFileTest, CreateTruncatesAnExistingFile) {
  drive_.WriteHostFile("data/kaart/klant.ndx", "old index");
  ASSERT_TRUE(CreateFile(file_, "KLANT.NDX", 512));
  EXPECT_EQ(FileNameOf(file_), "KLANT.NDX");
  CloseFile(file_);
  EXPECT_EQ(drive_.ReadHostFile("data/kaart/klant.ndx"), "");
  EXPECT_FALSE(drive_.HostFileExists("data/kaart/KLANT.NDX"));
}

TEST_F(DataFileTest, CreateConfirmAsksBeforeReplacing) {
  drive_.WriteHostFile("data/kaart/klant.dbf", "keep");
  // Nee: nothing replaced, and no failure.
  console().PushKey('N');
  EXPECT_FALSE(CreateFileConfirm(file_, "KLANT.DBF", 1));
  EXPECT_FALSE(lastFailed);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"KLANT.DBF vervangen ? (J/N) \xFF\xFF\xFF"}));
  EXPECT_EQ(drive_.ReadHostFile("data/kaart/klant.dbf"), "keep");
  // Ja: replaced.
  console().PushKey('J');
  EXPECT_TRUE(CreateFileConfirm(file_, "KLANT.DBF", 1));
  CloseFile(file_);
  EXPECT_EQ(drive_.ReadHostFile("data/kaart/klant.dbf"), "");
  // A new file: no question.
  EXPECT_TRUE(CreateFileConfirm(file_, "NIEUW.DBF", 1));
  CloseFile(file_);
  EXPECT_EQ(console().waits.size(), 2u);
  EXPECT_TRUE(drive_.HostFileExists("data/kaart/NIEUW.DBF"));
}

TEST_F(DataFileTest, CreateInMissingDirectory) {
  console().PushKey(kKeyEnter);
  EXPECT_FALSE(CreateFile(file_, "C:\\NODIR\\X.DBF", 1));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Cre\x89"
                                      "er C:\\NODIR\\X.DBF: Bestandenpad niet gevonden. " +
                                      Prompt()}));
}

TEST_F(DataFileTest, CloseFailureIsShownAndTheFileEndsClosed) {
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  ASSERT_TRUE(CreateFile(file_, "X.DAT", 1));
  faults.Fail(FsOp::kClose, "X.DAT", 162);
  console().PushKey('O');
  CloseFile(file_);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Sluit X.DAT: Opdracht niet uitgevoerd. " +
                                                  RetryQuestion()}));
  EXPECT_FALSE(lastFailed);
  EXPECT_EQ(file_.mode, FileMode::kClosed);
  // Reading a closed file is refused without touching the host.
  console().PushKey(kKeyEnter);
  char buffer[1];
  EXPECT_EQ(ReadBlocks(file_, 0, 1, buffer), 0);
  EXPECT_EQ(Messages().back(), "Lezen X.DAT: Bestand niet open. " + Prompt());
}

}  // namespace
