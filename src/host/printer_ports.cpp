#include "host/printer_ports.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace host {
namespace {

std::map<int, PortCapture>& Captures() {
  static std::map<int, PortCapture> captures;
  return captures;
}

// The first word of a command line.
std::string CommandName(const std::string& command) {
  size_t start = command.find_first_not_of(" \t");
  if (start == std::string::npos) return std::string();
  size_t end = command.find_first_of(" \t", start);
  return command.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool IsExecutable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Whether a command of that name can be run: a path to an executable, or an
// executable found along PATH.
bool CommandExists(const std::string& name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string::npos) return IsExecutable(name);
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    std::string dir = dirs.substr(start, colon - start);
    if (dir.empty()) dir = ".";
    if (IsExecutable(dir + "/" + name)) return true;
    start = colon + 1;
  }
  return false;
}

bool DirectoryWritable(const std::string& file) {
  size_t slash = file.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
  return ::access(dir.c_str(), W_OK) == 0;
}

class FilePort : public PortWriter {
 public:
  explicit FilePort(int fd) : fd_(fd) {}
  ~FilePort() override { Close(); }
  bool Write(const void* data, size_t count) override {
    const auto* bytes = static_cast<const char*>(data);
    while (count > 0) {
      if (fd_ < 0) return false;
      ssize_t n = ::write(fd_, bytes, count);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      bytes += n;
      count -= static_cast<size_t>(n);
    }
    return true;
  }
  bool Close() override {
    if (fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// A command reading the output on its standard input. The command line comes
// from the user's own environment only.
class CommandPort : public FilePort {
 public:
  CommandPort(int fd, pid_t pid) : FilePort(fd), pid_(pid) {}
  ~CommandPort() override { Close(); }
  bool Close() override {
    bool ok = FilePort::Close();
    if (pid_ <= 0) return ok;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_;
};

std::unique_ptr<PortWriter> StartCommand(const std::string& command) {
  // A command that ends before reading everything must not end the program.
  ::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return nullptr;
  }
  if (pid == 0) {
    ::dup2(fds[0], 0);
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[0]);
  return std::make_unique<CommandPort>(fds[1], pid);
}

}  // namespace

std::string PrinterPortTarget(int n) {
  if (n < 1 || n > 9) return std::string();
  std::string name = "NOLK_LPT" + std::to_string(n);
  const char* value = std::getenv(name.c_str());
  if (value != nullptr) return value;
  return CommandExists("lp") ? "|lp" : std::string();
}

bool PrinterPortReady(int n) {
  if (n < 1 || n > 9) return false;
  auto capture = Captures().find(n);
  if (capture != Captures().end() && capture->second) return true;
  std::string target = PrinterPortTarget(n);
  if (target.empty()) return false;
  if (target[0] == '|') return CommandExists(CommandName(target.substr(1)));
  return DirectoryWritable(target);
}

std::unique_ptr<PortWriter> OpenPrinterPort(int n) {
  if (n < 1 || n > 9) return nullptr;
  auto capture = Captures().find(n);
  if (capture != Captures().end() && capture->second) return capture->second();
  if (!PrinterPortReady(n)) return nullptr;
  std::string target = PrinterPortTarget(n);
  if (target[0] == '|') return StartCommand(target.substr(1));
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<FilePort>(fd);
}

void SetPortCapture(int n, PortCapture capture) {
  if (capture) {
    Captures()[n] = std::move(capture);
  } else {
    Captures().erase(n);
  }
}

}  // namespace host
