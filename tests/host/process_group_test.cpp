// Commands in a process group of their own, with real processes: however a
// command is stopped or ends, and however the process ends while it runs, no
// process of its group is left, not even as a zombie.

#include "host/process_group.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/exit.h"
#include "support/temp_drive.h"

namespace {

bool GroupGone(pid_t group) { return ::kill(-group, 0) != 0 && errno == ESRCH; }

bool NoChildOf(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD; }

class ProcessGroupTest : public ::testing::Test {
 protected:
  // The command, run in the drive's directory; its job is an empty file.
  std::string InDrive(const std::string& command) {
    return "cd '" + drive_.Root() + "' || exit 9\n" + command;
  }
  // Waits until the command has made the file ready (it has started all
  // it is to start).
  bool Ready() {
    for (int i = 0; i < 1000; ++i) {
      if (drive_.HostFileExists("ready")) return true;
      ::usleep(5000);
    }
    return false;
  }
  int Input() {
    drive_.WriteHostFile("job", "job");
    return ::open(drive_.HostPath("job").c_str(), O_RDONLY | O_CLOEXEC);
  }
  TempDrive drive_;
};

TEST_F(ProcessGroupTest, StoppingEndsTheWholeGroup) {
  const char* commands[] = {
      // Children that end on SIGTERM, orphaned when the shell goes first.
      "sleep 600 & sleep 600 & touch ready; wait",
      // A leader that ignores SIGTERM, and its children with it.
      "trap '' TERM; sleep 600 & touch ready; wait",
      // A leader that ends on SIGTERM while its group lives on.
      "(trap '' TERM; sleep 600) & touch ready; sleep 600",
      // A command that reads its job and never ends.
      "cat > got; touch ready; exec sleep 600",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    std::filesystem::remove(drive_.HostPath("ready"));
    int input = Input();
    host::GroupCommand group;
    ASSERT_TRUE(group.Start(InDrive(command), input));
    const pid_t id = group.Group();
    ASSERT_GT(id, 0);
    ASSERT_TRUE(Ready());
    group.Stop();
    EXPECT_EQ(group.Group(), 0);
    EXPECT_TRUE(GroupGone(id));
    EXPECT_TRUE(NoChildOf(id)) << "the leader is left unreaped";
    ::close(input);
  }
  EXPECT_EQ(drive_.ReadHostFile("got"), "job");
}

TEST_F(ProcessGroupTest, ACommandThatEndsReportsItsStatusAndLeavesNothing) {
  struct Case {
    const char* command;
    int exitStatus;
  } cases[] = {
      {"cat > got", 0},
      {"exit 3", 3},
      // What it left running in its group is stopped with it.
      {"sleep 600 & exit 0", 0},
      {"(trap '' TERM; sleep 600) & exit 1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    int input = Input();
    host::GroupCommand group;
    ASSERT_TRUE(group.Start(InDrive(c.command), input));
    const pid_t id = group.Group();
    int status = -1;
    for (int i = 0; i < 1000 && !group.Ended(&status); ++i) ::usleep(5000);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitStatus);
    EXPECT_TRUE(GroupGone(id));
    EXPECT_TRUE(NoChildOf(id));
    ::close(input);
  }
  EXPECT_EQ(drive_.ReadHostFile("got"), "job");
}

// Every way the process ends, with a command running: its group must be gone
// once the process is. The process is a death test's child; the group's id
// comes back in a file.
class ProcessGroupEndTest : public ProcessGroupTest {
 protected:
  void StartAndEnd(const std::function<void()>& end) {
    host::GroupCommand group;
    int input = Input();
    if (!group.Start(InDrive("(trap '' TERM; sleep 600) & touch ready; sleep 600"), input))
      std::_Exit(99);
    std::ofstream(drive_.HostPath("group")) << group.Group() << "\n";
    if (!Ready()) {
      group.Stop();
      std::_Exit(98);
    }
    end();
  }
  pid_t Group() { return std::stoi(drive_.ReadHostFile("group")); }
};

TEST_F(ProcessGroupEndTest, EveryEndStopsTheCommandFirst) {
  struct Case {
    const char* label;
    std::function<void()> end;
    std::function<bool(int)> status;
  };
  const Case cases[] = {
      {"the end of the program", [] { host::ExitProgram(0); }, ::testing::ExitedWithCode(0)},
      {"a fatal run-time error", [] { host::RunTimeError(204); }, ::testing::ExitedWithCode(204)},
      {"an immediate end", [] { host::ImmediateExit(3); }, ::testing::ExitedWithCode(3)},
      {"SIGTERM", [] { ::raise(SIGTERM); }, ::testing::KilledBySignal(SIGTERM)},
      {"SIGHUP", [] { ::raise(SIGHUP); }, ::testing::KilledBySignal(SIGHUP)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(drive_.HostPath("ready"));
    std::filesystem::remove(drive_.HostPath("group"));
    EXPECT_EXIT(StartAndEnd(c.end), c.status, "");
    ASSERT_TRUE(drive_.HostFileExists("group"));
    EXPECT_TRUE(GroupGone(Group()));
  }
}

}  // namespace
