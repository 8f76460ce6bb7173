// Ctrl-Break checking and the command interpreter.

#include "host/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Restore steps write their digit to stderr, where the death tests look.
void WriteOne() { (void)!::write(2, "1", 1); }
void WriteTwo() { (void)!::write(2, "2", 1); }
void WriteThree() { (void)!::write(2, "3", 1); }

// Whether the process ended as the signal's own handling ends it: killed by
// it, or for a fault a sanitizer's handler in force exited with its code
// (from 10 on, the child went on instead).
struct EndedBy {
  int signal;
  bool operator()(int status) const {
    if (WIFSIGNALED(status)) return WTERMSIG(status) == signal;
    const bool fault = signal == SIGSEGV || signal == SIGBUS;
    return fault && WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) < 10;
  }
};

// A signal that ends the process runs the steps still held, last added
// first, and then ends the process as it would have without them.
TEST(RestoreSteps, RunBeforeASignalEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : {SIGTERM, SIGHUP, SIGABRT, SIGSEGV, SIGBUS}) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(
        {
          host::AddRestoreStep(WriteOne);
          host::AddRestoreStep(WriteTwo);
          host::AddRestoreStep(WriteThree);
          host::RemoveRestoreStep(WriteTwo);
          ::raise(signal);
          std::_Exit(10);
        },
        EndedBy{signal}, "^31");
  }
}

// With the fatal handlers in force a fault is a run-time error; its end
// runs the steps as well.
TEST(RestoreSteps, RunWhenAFaultEndsTheProgramWithARunTimeError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::AddRestoreStep(WriteOne);
        host::InstallFatalHandlers();
        ::raise(SIGSEGV);
        std::_Exit(10);
      },
      ::testing::ExitedWithCode(204), "Runtime error 204 at [0-9A-F:]+\n1$");
}

// A signal ignored when the first step is added stays ignored.
TEST(RestoreSteps, LeaveAnIgnoredSignalIgnored) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::signal(SIGHUP, SIG_IGN);
        host::AddRestoreStep(WriteOne);
        ::raise(SIGHUP);
        std::_Exit(Disposition(SIGHUP) == SIG_IGN ? 0 : 11);
      },
      ::testing::ExitedWithCode(0), "^$");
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
