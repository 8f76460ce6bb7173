#pragma once
// A command of the user's, run by /bin/sh in a process group of its own, so
// that it ends with every process it started and none outlives Nolk.
//
// Stopping a command sends SIGTERM to its group, waits at most kStopGraceMs
// for the group to empty, then sends SIGKILL to the group, whatever became
// of the leader. While a command runs this process is the child subreaper:
// what the command leaves orphaned comes back here and is reaped with the
// leader, so no process of the group is left, not even as a zombie. When
// the leader ends on its own, whatever it left running in its group is
// stopped the same way before the command counts as ended.
//
// One command runs at a time. Every way the process ends stops it first:
// ExitProgram and ImmediateExit call StopRunningCommand, and while a
// command runs it is a restore step (host/signals.h), which SIGTERM, SIGHUP
// and the fatal signals run.

#include <sys/types.h>

#include <string>

namespace host {

inline constexpr int kStopGraceMs = 1000;

class GroupCommand {
 public:
  GroupCommand() = default;
  GroupCommand(const GroupCommand&) = delete;
  GroupCommand& operator=(const GroupCommand&) = delete;
  ~GroupCommand() { Stop(); }

  // Starts `sh -c command` with standard input read from input's start and
  // standard output and error on /dev/null; false when no process could be
  // made.
  bool Start(const std::string& command, int input);
  // Whether the command has ended (true when none was started). Once it
  // has, status is the leader's wait status (-1 when it is not known).
  bool Ended(int* status);
  // Stops the command and its group and reaps them; nothing when none runs.
  void Stop();
  // The group's id (the leader's pid); 0 when no command runs.
  pid_t Group() const { return group_; }

 private:
  void Finish();

  pid_t group_ = 0;
  bool leaderReaped_ = false;
  int status_ = -1;
};

// Stops the command that runs, if any, with its group. Safe in a signal
// handler.
void StopRunningCommand();

}  // namespace host
