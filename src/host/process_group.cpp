#include "host/process_group.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "host/signals.h"

namespace host {
namespace {

// How long the group is waited for once SIGKILL was sent (a process in the
// middle of a system call that cannot be broken off takes a moment), and
// how often the group is looked at meanwhile.
constexpr int kKilledWaitMs = 1000;
constexpr int kLookMs = 5;

// The group of the command that runs, for the ends that come by a signal.
volatile sig_atomic_t runningGroup = 0;

long NowMs() {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

void Pause(int ms) {
  struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// What is known of the leader while its group is waited for.
struct Leader {
  pid_t pid;
  bool reaped;
  int status;
};

// Reaps every process of the group that has ended and is a child here (the
// leader, and what was orphaned and came back to the subreaper).
void ReapGroup(pid_t group, Leader& leader) {
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(-group, &status, WNOHANG);
    if (done > 0) {
      if (done == leader.pid) {
        leader.reaped = true;
        leader.status = status;
      }
      continue;
    }
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && !leader.reaped) {
      // No child of the group is left here: the leader is gone, unknown how.
      leader.reaped = true;
      leader.status = -1;
    }
    return;
  }
}

bool GroupGone(pid_t group) { return ::kill(-group, 0) != 0 && errno == ESRCH; }

// Reaps the group until it is gone or ms have passed; true when it is gone.
bool AwaitGroup(pid_t group, Leader& leader, int ms) {
  const long until = NowMs() + ms;
  for (;;) {
    ReapGroup(group, leader);
    if (leader.reaped && GroupGone(group)) return true;
    if (NowMs() >= until) return false;
    Pause(kLookMs);
  }
}

// SIGTERM, a grace, then SIGKILL to the whole group; makes only calls that
// are safe in a signal handler.
void StopGroup(pid_t group, Leader& leader) {
  ::kill(-group, SIGTERM);
  ::kill(-group, SIGCONT);  // a stopped process acts on SIGTERM only once it runs
  if (AwaitGroup(group, leader, kStopGraceMs)) return;
  ::kill(-group, SIGKILL);
  AwaitGroup(group, leader, kKilledWaitMs);
}

void StopRunningStep() { StopRunningCommand(); }

}  // namespace

bool GroupCommand::Start(const std::string& command, int input) {
  Stop();
  // A signal that ends the process finds the command registered, however
  // early it comes: SIGTERM and SIGHUP wait until it is.
  sigset_t ending, before;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  ::sigprocmask(SIG_BLOCK, &ending, &before);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    // Nolk's own handlers of the ending signals are not the command's (an
    // ignored one, as under nohup, stays ignored).
    for (int ends : {SIGTERM, SIGHUP}) {
      struct sigaction current = {};
      ::sigaction(ends, nullptr, &current);
      if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_IGN) ::signal(ends, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::lseek(input, 0, SEEK_SET);
    ::dup2(input, 0);
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::close_range(3, ~0U, 0);  // none of Nolk's own files
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid > 0) {
    ::setpgid(pid, pid);  // as the child does, whichever of the two runs first
    group_ = pid;
    leaderReaped_ = false;
    status_ = -1;
    runningGroup = pid;
    AddRestoreStep(StopRunningStep);
  } else {
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  return pid > 0;
}

bool GroupCommand::Ended(int* status) {
  if (group_ != 0) {
    Leader leader = {group_, leaderReaped_, status_};
    ReapGroup(group_, leader);
    leaderReaped_ = leader.reaped;
    status_ = leader.status;
    if (!leaderReaped_) return false;
    if (!GroupGone(group_)) StopGroup(group_, leader);
    Finish();
  }
  *status = status_;
  return true;
}

void GroupCommand::Stop() {
  if (group_ == 0) return;
  Leader leader = {group_, leaderReaped_, status_};
  StopGroup(group_, leader);
  leaderReaped_ = leader.reaped;
  status_ = leader.status;
  Finish();
}

void GroupCommand::Finish() {
  runningGroup = 0;
  RemoveRestoreStep(StopRunningStep);
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  group_ = 0;
}

void StopRunningCommand() {
  const int savedErrno = errno;
  const pid_t group = runningGroup;
  if (group != 0) {
    Leader leader = {group, false, -1};
    StopGroup(group, leader);
    runningGroup = 0;
  }
  errno = savedErrno;
}

}  // namespace host
