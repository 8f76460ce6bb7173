#include "host/command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/console.h"
#include "host/drives_errors.h"
#include "host/file_system.h"

namespace host {
namespace {

int ExecErrorCode(int error) {
  switch (error) {
    case ENOENT:
      return kDosFileNotFound;
    case EACCES:
    case EPERM:
      return kDosAccessDenied;
    case ENOEXEC:
      return kDosBadFormat;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return kDosNotEnoughMemory;
    default:
      return DosCodeOfErrno(error);
  }
}

}  // namespace

int RunCommandInterpreter(const std::string& interpreter, const std::string& header,
                          uint8_t headerAttr) {
  FileSystem& fs = TheFileSystem();
  std::string program;
  // A host-style name that no drive holds stayed the host's name (see
  // host/environment.h): it is taken as it is.
  if (!interpreter.empty() && interpreter[0] == '/' && fs.DosPathOf(interpreter).empty()) {
    program = interpreter;
  } else {
    int code = fs.HostPath(interpreter, &program);
    if (code != kDosOk) return code;
  }
  struct stat st;
  if (::stat(program.c_str(), &st) != 0) return ExecErrorCode(errno);
  if (!S_ISREG(st.st_mode) || ::access(program.c_str(), X_OK) != 0) return kDosAccessDenied;

  std::string directory;
  std::string hostDirectory;
  if (fs.CurrentDirectory(0, &directory) != kDosOk ||
      fs.HostPath(directory, &hostDirectory) != kDosOk) {
    hostDirectory.clear();
  }

  // The exec's failure comes back through a pipe that closes on success.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return kDosNotEnoughMemory;

  Console& console = TheConsole();
  console.Suspend();
  if (!header.empty()) console.WriteHandOverLine(header, headerAttr);
  std::fflush(nullptr);

  // Ctrl-C and Ctrl-\ belong to the interpreter while it runs.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction oldInt, oldQuit;
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    if (!hostDirectory.empty() && ::chdir(hostDirectory.c_str()) != 0) {
      // The interpreter starts where the program was started instead.
    }
    std::string name = program.substr(program.rfind('/') + 1);
    char* argv[] = {name.data(), nullptr};
    ::execv(program.c_str(), argv);
    int error = errno;
    ssize_t ignored = ::write(report[1], &error, sizeof error);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  int result = kDosOk;
  if (pid < 0) {
    result = kDosNotEnoughMemory;
  } else {
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof error)) result = ExecErrorCode(error);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(report[0]);
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  console.Resume();
  return result;
}

}  // namespace host
