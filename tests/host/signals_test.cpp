// Ctrl-Break checking and the command interpreter.

#include "host/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>

#include "host/command.h"
#include "support/fake_console.h"
#include "support/temp_drive.h"

namespace {

void (*Disposition(int signal))(int) {
  struct sigaction current;
  ::sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

TEST(BreakChecking, OffIgnoresInterruptAndQuitAndOnPutsTheOldHandlingBack) {
  ASSERT_TRUE(host::BreakChecking());
  auto handler = [](int) {};
  ::signal(SIGINT, handler);
  host::SetBreakChecking(false);
  EXPECT_FALSE(host::BreakChecking());
  EXPECT_EQ(Disposition(SIGINT), SIG_IGN);
  EXPECT_EQ(Disposition(SIGQUIT), SIG_IGN);
  // Switching off twice keeps the handling of the first time.
  host::SetBreakChecking(false);
  host::SetBreakChecking(true);
  EXPECT_TRUE(host::BreakChecking());
  EXPECT_EQ(Disposition(SIGINT), static_cast<void (*)(int)>(handler));
  EXPECT_EQ(Disposition(SIGQUIT), SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
}

class CommandInterpreterTest : public FakeConsoleTest {
 protected:
  CommandInterpreterTest() : drive_("work") {}
  void WriteScript(const std::string& relative, const std::string& body) {
    drive_.WriteHostFile(relative, "#!/bin/sh\n" + body);
    ::chmod(drive_.HostPath(relative).c_str(), 0755);
  }
  TempDrive drive_;
};

TEST_F(CommandInterpreterTest, RunsInTheCurrentDirectoryWithTheTerminalHandedOver) {
  WriteScript("bin/shell.sh", "pwd > \"$0.ran\"\n");
  EXPECT_EQ(host::RunCommandInterpreter("C:\\BIN\\SHELL.SH", "Typ EXIT"), 0);
  EXPECT_EQ(drive_.ReadHostFile("bin/shell.sh.ran"), drive_.HostPath("work") + "\n");
  EXPECT_EQ(console().suspends, 1);
  EXPECT_EQ(console().resumes, 1);
}

TEST_F(CommandInterpreterTest, StartFailuresGiveDosCodes) {
  drive_.WriteHostFile("bin/plain.txt", "not a program");
  drive_.MakeHostDirectory("bin/dir");
  drive_.WriteHostFile("bin/junk",
                       "\x7f"
                       "ELFjunk");
  ::chmod(drive_.HostPath("bin/junk").c_str(), 0755);
  struct Case {
    const char* interpreter;
    int code;
  } cases[] = {
      {"C:\\BIN\\NOPE", host::kDosFileNotFound},      {"C:\\NODIR\\NOPE", host::kDosPathNotFound},
      {"C:\\BIN\\PLAIN.TXT", host::kDosAccessDenied}, {"C:\\BIN\\DIR", host::kDosAccessDenied},
      {"C:\\BIN\\JUNK", host::kDosBadFormat},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::RunCommandInterpreter(c.interpreter, ""), c.code) << c.interpreter;
  // Only the program that could be started at all had the terminal.
  EXPECT_EQ(console().suspends, console().resumes);
}

}  // namespace
