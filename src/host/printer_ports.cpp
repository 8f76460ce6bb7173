#include "host/printer_ports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <utility>

#include "host/console.h"
#include "host/port_text.h"
#include "host/process_group.h"
#include "host/temp_file.h"

namespace host {
namespace {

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

// Whether the shell runs a command beginning with that word without a
// program of that name: a variable set for the command (`LC_ALL=C lp`), a
// group (`(cd /x && lp)`), or one of the shell's own words (`exec lp`,
// `trap '' TERM; lp`). Whatever the shell runs then decides the job.
bool ShellRunsItself(const std::string& word) {
  static const std::set<std::string> kShellWords = {
      "!",   ".",  ":",   "{",    "case",   "cd",    "command", "eval",  "exec", "export",
      "for", "if", "set", "trap", "ulimit", "umask", "unset",   "until", "while"};
  if (word.empty()) return false;
  size_t equals = word.find('=');
  if (equals != std::string::npos && equals > 0 && word.find('/') > equals) return true;
  return word[0] == '(' || kShellWords.count(word) != 0;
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

// How often the keyboard is read while a command runs, and how long a
// command of a headless run is given to end on its own before the next key
// of the script counts as pressed during the wait.
constexpr int kPollMs = 10;
constexpr int kScriptKeyAfterMs = 500;

void Sleep(int ms) {
  struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

bool IsCancelKey(const KeyPress& key) {
  constexpr uint8_t kEscape = 27;
  constexpr uint8_t kF1 = 59;
  return key.ch == kEscape || (key.ch == 0 && key.ext == kF1);
}

// The command line comes from the user's own environment only.
class CommandPort : public PortWriter {
 public:
  CommandPort(std::string command, int job)
      : command_(std::move(command)), job_(job), text_(CommandPortsGetUtf8()) {}
  ~CommandPort() override { Drop(); }

  void SetTextCodePage(CodePage page) override { text_.SetCodePage(page); }

  bool Write(const void* data, size_t size) override {
    if (job_ < 0) return false;
    // The job is spooled as the command is to read it.
    converted_.clear();
    text_.Convert(std::string_view(static_cast<const char*>(data), size), converted_);
    const char* bytes = converted_.data();
    size_t count = converted_.size();
    while (count > 0) {
      ssize_t n = ::pwrite(job_, bytes, count, size_);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      bytes += n;
      size_ += n;
      count -= static_cast<size_t>(n);
    }
    return true;
  }

  bool Close() override {
    if (job_ < 0) return true;
    if (!Run()) return false;
    Drop();
    return true;
  }

 private:
  void Drop() {
    if (job_ >= 0) ::close(job_);
    job_ = -1;
  }

  // Runs the command on the whole job; true when it ended with status 0.
  bool Run() {
    GroupCommand command;
    if (!command.Start(command_, job_)) return false;
    Console& console = TheConsole();
    int status = -1;
    for (int waited = 0; !command.Ended(&status); waited += kPollMs) {
      bool scriptKey = console.KeysOnRequest() && waited >= kScriptKeyAfterMs;
      while (console.KeyWaiting() || std::exchange(scriptKey, false)) {
        if (IsCancelKey(console.ReadKey())) {
          command.Stop();
          return false;
        }
      }
      Sleep(kPollMs);
    }
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string command_;
  int job_;  // the spooled job, unnamed; -1 once done or dropped
  PortText text_;
  std::string converted_;  // what one write spools
  off_t size_ = 0;
};

// A temporary file with no name, in the scratch space's directory (or /tmp
// when it cannot be made there): it goes when its descriptor is closed.
int MakeJobFile() {
  std::string pattern = TempDirectory() + "/nolk-lpt-XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0 && pattern.rfind("/tmp/", 0) != 0) {
    pattern = "/tmp/nolk-lpt-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  }
  if (fd >= 0) ::unlink(pattern.c_str());
  return fd;
}

std::unique_ptr<PortWriter> StartCommand(const std::string& command) {
  int job = MakeJobFile();
  if (job < 0) return nullptr;
  return std::make_unique<CommandPort>(command, job);
}

}  // namespace

std::string PrinterPortTarget(int n) {
  if (n < 1 || n > 9) return std::string();
  std::string name = "NOLK_LPT" + std::to_string(n);
  const char* value = std::getenv(name.c_str());
  if (value != nullptr) return value;
  return CommandExists("lp") ? "|lp" : std::string();
}

namespace {

// The ports NOLK_LPTn describes (PrinterPortTarget), read at each call.
class EnvironmentPorts : public PrinterPorts {
 public:
  bool Ready(int n) override {
    std::string target = PrinterPortTarget(n);
    if (target.empty()) return false;
    if (target[0] == '|') {
      std::string name = CommandName(target.substr(1));
      return CommandExists(name) || ShellRunsItself(name);
    }
    return DirectoryWritable(target);
  }

  std::unique_ptr<PortWriter> Open(int n) override {
    if (!Ready(n)) return nullptr;
    std::string target = PrinterPortTarget(n);
    if (target[0] == '|') return StartCommand(target.substr(1));
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    return std::make_unique<FilePort>(fd);
  }
};

std::unique_ptr<PrinterPorts>& Slot() {
  static std::unique_ptr<PrinterPorts> ports = std::make_unique<EnvironmentPorts>();
  return ports;
}

}  // namespace

PrinterPorts& ThePrinterPorts() { return *Slot(); }

std::unique_ptr<PrinterPorts> Install(std::unique_ptr<PrinterPorts> ports) {
  std::unique_ptr<PrinterPorts> previous = std::move(Slot());
  Slot() = ports ? std::move(ports) : std::make_unique<EnvironmentPorts>();
  return previous;
}

bool PrinterPortReady(int n) { return n >= 1 && n <= 9 && ThePrinterPorts().Ready(n); }

std::unique_ptr<PortWriter> OpenPrinterPort(int n) {
  if (n < 1 || n > 9) return nullptr;
  return ThePrinterPorts().Open(n);
}

}  // namespace host
