// The DOS shell: screen saved and restored, the header line, start failures.

#include "dos/dos_shell.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "dos_fixture.h"
#include "host/drives.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/key_codes.h"
#include "screen/video.h"
#include "support/fault_fs.h"
#include "host/seam.h"

namespace {

// Notes the screen as it is when the terminal is handed over.
class ShellConsole : public RecordingConsole {
 public:
  void Suspend() override {
    RecordingConsole::Suspend();
    headerRow = RowTrimmed(1);
    headerAttr = Attr(1, 1);
    secondRow = RowTrimmed(2);
    shape = {CursorStart(), CursorEnd()};
  }
  std::string headerRow;
  std::string secondRow;
  uint8_t headerAttr = 0;
  std::pair<int, int> shape;
};

class DosShellTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    shell_.emplace();
    ResetScreen();
    if (const char* old = std::getenv("COMSPEC")) oldComspec_ = old;
  }
  void TearDown() override {
    if (oldComspec_.empty()) {
      ::unsetenv("COMSPEC");
    } else {
      ::setenv("COMSPEC", oldComspec_.c_str(), 1);
    }
    shell_.reset();
    DosTest::TearDown();
  }
  ShellConsole& shell() { return **shell_; }

  std::optional<host::Scoped<ShellConsole>> shell_;
  std::string oldComspec_;
  host::Cell buffer_[host::kScreenColumns * host::kScreenRows];
};

TEST_F(DosShellTest, RunsTheInterpreterWithTheScreenSavedAndRestored) {
  drive_.WriteHostFile("bin/cmd.sh", "#!/bin/sh\necho ran > \"$0.out\"\n");
  ::chmod(drive_.HostPath("bin/cmd.sh").c_str(), 0755);
  ::setenv("COMSPEC", drive_.HostPath("bin/cmd.sh").c_str(), 1);
  shell().Fill('#', 0x1E);
  currentAttribute = 0x1E;
  SetCursorShape(1, 7);
  shell().SetCursorPosition(40, 12);

  DosShell(buffer_, "Nolk");

  EXPECT_EQ(drive_.ReadHostFile("bin/cmd.sh.out"), "ran\n");
  EXPECT_EQ(shell().headerRow, "Typ EXIT om terug te keren naar Nolk.");
  EXPECT_EQ(shell().headerAttr, highColour);
  EXPECT_EQ(shell().secondRow, "");
  EXPECT_EQ(shell().shape, (std::pair<int, int>{startupState.startLine, startupState.endLine}));
  EXPECT_EQ(shell().suspends, 1);
  EXPECT_EQ(shell().resumes, 1);
  // Everything as it was.
  EXPECT_EQ(shell().Row(1), std::string(80, '#'));
  EXPECT_EQ(shell().Attr(80, 25), 0x1E);
  EXPECT_EQ(currentAttribute, 0x1E);
  EXPECT_EQ(shell().CursorStart(), 1);
  EXPECT_EQ(shell().CursorColumn(), 40);
  EXPECT_EQ(shell().CursorRow(), 12);
  EXPECT_EQ(buffer_[0].ch, '#');
  EXPECT_TRUE(shell().waits.empty());
}

TEST_F(DosShellTest, InterpreterOutsideEveryDriveIsStillFound) {
  // Drive C: is a directory of its own; the interpreter lies elsewhere on
  // the host, so its name stays the host's.
  drive_.MakeHostDirectory("kaart");
  drive_.WriteHostFile("bin/cmd.sh", "#!/bin/sh\necho ran > \"$0.out\"\n");
  ::chmod(drive_.HostPath("bin/cmd.sh").c_str(), 0755);
  host::DosFileSystem fs("C=" + drive_.HostPath("kaart"), drive_.HostPath("kaart"));
  ScopedFileSystem use(fs);
  ::setenv("COMSPEC", drive_.HostPath("bin/cmd.sh").c_str(), 1);

  DosShell(buffer_, "Nolk");

  EXPECT_TRUE(shell().waits.empty()) << shell().waits.front().message;
  EXPECT_EQ(shell().suspends, 1);
  EXPECT_EQ(drive_.ReadHostFile("bin/cmd.sh.out"), "ran\n");
}

TEST_F(DosShellTest, MissingInterpreterIsShownOnce) {
  drive_.MakeHostDirectory("bin");
  ::setenv("COMSPEC", drive_.HostPath("bin/nope").c_str(), 1);
  shell().PushKey(kKeyEnter);
  DosShell(buffer_, "Nolk");
  ASSERT_EQ(shell().waits.size(), 1u);
  EXPECT_EQ(shell().waits[0].message, "C:\\BIN\\NOPE: Bestand niet gevonden. " + Prompt());
  EXPECT_EQ(shell().suspends, 0);
}

}  // namespace
