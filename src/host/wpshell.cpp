#include "host/wpshell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "host/console.h"

extern char** environ;

namespace host {
namespace {

constexpr uint8_t kProgramNumber = 1;
constexpr uint8_t kCarryOn = 1;

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The shell when NOLK_WPSHELL is not a directory: every call as "not resident".
class AbsentShell : public WpShell {
 public:
  bool Present() override { return false; }
  ShellAnswer Register() override { return {1, 0}; }
  ShellAnswer Connect(uint8_t) override { return {1, 0}; }
  uint8_t Switch(uint8_t) override { return kCarryOn; }
  ShellAnswer AllowEnd(uint8_t) override { return {1, 0}; }
  ShellAnswer ClipboardReplace(uint8_t, uint8_t, const std::string&) override { return {1, 0}; }
  ShellAnswer ClipboardAppend(uint8_t, uint8_t, const std::string&) override { return {1, 0}; }
};

// The shell of the environment: a directory with the clipboard file and an
// optional menu command.
class DirectoryShell : public WpShell {
 public:
  DirectoryShell(std::string directory, std::string menuCommand)
      : clipboardPath_(directory + "/PRIKBORD.TXT"), menuCommand_(std::move(menuCommand)) {}

  bool Present() override { return true; }
  ShellAnswer Register() override { return {0, kProgramNumber}; }
  ShellAnswer Connect(uint8_t) override { return {0, 0}; }

  uint8_t Switch(uint8_t) override {
    if (menuCommand_.empty()) return kCarryOn;
    Console& console = TheConsole();
    console.Suspend();
    int status = RunMenu();
    console.Resume();
    return status < 0 ? kCarryOn : static_cast<uint8_t>(status);
  }

  ShellAnswer AllowEnd(uint8_t) override { return {1, 0}; }

  ShellAnswer ClipboardReplace(uint8_t, uint8_t, const std::string& text) override {
    // "r+" keeps the file itself (another program may hold it open); a
    // missing clipboard file is made.
    std::FILE* file = std::fopen(clipboardPath_.c_str(), "r+b");
    if (file == nullptr) file = std::fopen(clipboardPath_.c_str(), "wb");
    if (file == nullptr) return {1, 0};
    bool ok = Write(file, text) && std::fflush(file) == 0 &&
              ftruncate(fileno(file), static_cast<off_t>(text.size())) == 0;
    ok = std::fclose(file) == 0 && ok;
    return {static_cast<uint8_t>(ok ? 0 : 1), 0};
  }

  ShellAnswer ClipboardAppend(uint8_t, uint8_t, const std::string& text) override {
    std::FILE* file = std::fopen(clipboardPath_.c_str(), "ab");
    if (file == nullptr) return {1, 0};
    bool ok = Write(file, text);
    ok = std::fclose(file) == 0 && ok;
    return {static_cast<uint8_t>(ok ? 0 : 1), 0};
  }

 private:
  static bool Write(std::FILE* file, const std::string& text) {
    return text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size();
  }

  // Runs the menu command through /bin/sh with Ctrl-C working as usual in it.
  // Result: its exit status, -1 when it could not be run.
  int RunMenu() {
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return -1;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const char* argv[] = {"/bin/sh", "-c", menuCommand_.c_str(), nullptr};
    pid_t child = 0;
    int rc = posix_spawn(&child, "/bin/sh", nullptr, &attributes, const_cast<char* const*>(argv),
                         environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string clipboardPath_;
  std::string menuCommand_;
};

std::unique_ptr<WpShell>& Slot() {
  static std::unique_ptr<WpShell> shell = MakeEnvironmentWpShell();
  return shell;
}

}  // namespace

std::unique_ptr<WpShell> MakeEnvironmentWpShell() {
  std::string directory = EnvironmentValue("NOLK_WPSHELL");
  if (!IsDirectory(directory)) return std::make_unique<AbsentShell>();
  return std::make_unique<DirectoryShell>(directory, EnvironmentValue("NOLK_WPSHELL_MENU"));
}

WpShell& TheWpShell() { return *Slot(); }

std::unique_ptr<WpShell> Install(std::unique_ptr<WpShell> shell) {
  std::unique_ptr<WpShell> previous = std::move(Slot());
  Slot() = shell ? std::move(shell) : MakeEnvironmentWpShell();
  return previous;
}

}  // namespace host
