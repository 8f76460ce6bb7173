// The network shell on the host.
//
// The shell's "server" is the directory NOLK_NETSHELL names:
//   <dir>/SPOOL-<pid>-<k>.TMP   the job of a running capture of LPT1
//   <dir>/QUEUEn/NNNNNNNN.PRN   queued jobs of queue printer n (decimal),
//                               numbered from 00000001 on; stations that
//                               share the directory never share a number
// A capture spools what is written to printer port 1 into its spool file;
// ending the capture moves that file into the queue of the default
// settings' queue printer (byte 3 of the print-job settings). A capture that
// received nothing queues no job. A job that cannot be queued stays in its
// spool file, so nothing printed is lost.
//
// The shell keeps kSettingsRoom bytes of default print-job settings; the
// program exchanges the first 22. At start:
//   0  0 (status)      1  80h (print flags)   2  8 (tab size)
//   3  0 (queue printer)   4  1 (copies)      5.. 0
//
// Connection information reply (function E3h, subfunction 16h):
//   0  room, 2 bytes little-endian (left as the caller set it)
//   2  object id, 4 bytes high byte first    6  object type 0001h (a user)
//   8  object name, 48 bytes, zero-filled (the login name, upper case)
//  56  login time: year - 1900, month, day, hour, minute, second, weekday
//      (0 = Sunday)
// Only this station's own connection is known; asking for another fails.

#include "host/netshell.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/clock.h"
#include "host/printer_ports.h"

namespace host {
namespace {

constexpr uint8_t kFailure = 0xFF;
constexpr size_t kSettingsRoom = 64;
constexpr size_t kConnectionInfoEnd = 63;  // up to the end of the login time
constexpr int kMaxConnection = 250;
constexpr int kCapturedPort = 1;

// What a running capture has received so far. Writers opened on the port
// while the capture runs share it; once it ends they refuse output.
struct Spool {
  std::FILE* file = nullptr;
  std::string path;
  long long bytes = 0;
  bool open = false;
};

class CaptureWriter : public PortWriter {
 public:
  explicit CaptureWriter(std::shared_ptr<Spool> spool) : spool_(std::move(spool)) {}
  bool Write(const void* data, size_t count) override {
    if (!spool_->open) return false;
    if (count == 0) return true;
    if (std::fwrite(data, 1, count, spool_->file) != count) return false;
    spool_->bytes += static_cast<long long>(count);
    return true;
  }
  bool Close() override { return !spool_->open || std::fflush(spool_->file) == 0; }

 private:
  std::shared_ptr<Spool> spool_;
};

// Numbers the spool files of this process, whichever shell object makes them.
std::atomic<unsigned> spoolCount{0};

std::string LoginName() {
  std::string name;
  if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_name != nullptr)
    name = pw->pw_name;
  if (name.empty()) {
    const char* user = std::getenv("USER");
    if (user == nullptr) user = std::getenv("LOGNAME");
    if (user != nullptr) name = user;
  }
  if (name.empty()) name = "GEBRUIKER";
  // Object names of the shell are upper case and plain ASCII.
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126) c = '_';
  }
  if (name.size() > kConnectionReplyNameSize - 1) name.resize(kConnectionReplyNameSize - 1);
  return name;
}

// Moves the spool file into QUEUEn/ under the next free number.
bool QueueJob(const std::string& dir, const std::string& spoolPath, int queue) {
  std::string queueDir = dir + "QUEUE" + std::to_string(queue);
  if (mkdir(queueDir.c_str(), 0777) != 0 && errno != EEXIST) return false;
  for (unsigned number = 1; number <= 99999999u; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "/%08u.PRN", number);
    std::string target = queueDir + name;
    // link() refuses a name that exists, so two stations never take the same one.
    if (link(spoolPath.c_str(), target.c_str()) == 0) {
      unlink(spoolPath.c_str());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// No shell loaded.
class AbsentNetShell : public NetShell {
 public:
  uint8_t ConnectionNumber() override { return 0; }
  uint8_t ConnectionInformation(const uint8_t*, uint8_t*) override { return kFailure; }
  uint8_t GetPrintJobFlags(uint8_t*, size_t) override { return kFailure; }
  uint8_t SetPrintJobFlags(const uint8_t*, size_t) override { return kFailure; }
  uint8_t StartCapture() override { return kFailure; }
  uint8_t EndCapture() override { return kFailure; }
};

class DirectoryNetShell : public NetShell {
 public:
  explicit DirectoryNetShell(std::string dir)
      : dir_(std::move(dir)), connection_(static_cast<uint8_t>(1 + getpid() % kMaxConnection)) {
    std::memset(settings_, 0, sizeof settings_);
    settings_[1] = 0x80;
    settings_[2] = 8;
    settings_[4] = 1;
  }
  ~DirectoryNetShell() override {
    // The station goes away: what a running capture received is queued.
    if (spool_ && spool_->open) EndCapture();
  }

  uint8_t ConnectionNumber() override { return connection_; }

  uint8_t ConnectionInformation(const uint8_t* request, uint8_t* reply) override {
    if (request == nullptr || reply == nullptr) return kFailure;
    size_t length = request[0] | (request[1] << 8);
    if (length < 2 || request[2] != 0x16 || request[3] == 0 || request[3] != connection_)
      return kFailure;
    size_t room = reply[0] | (reply[1] << 8);
    if (room + 2 < kConnectionInfoEnd) return kFailure;
    if (!loggedIn_) {
      loginTime_ = Now();
      loggedIn_ = true;
    }
    std::memset(reply + 2, 0, kConnectionInfoEnd - 2);
    uint32_t id = static_cast<uint32_t>(geteuid()) + 1;
    reply[2] = static_cast<uint8_t>(id >> 24);
    reply[3] = static_cast<uint8_t>(id >> 16);
    reply[4] = static_cast<uint8_t>(id >> 8);
    reply[5] = static_cast<uint8_t>(id);
    reply[7] = 0x01;
    std::string name = LoginName();
    std::memcpy(reply + kConnectionReplyNameOffset, name.data(), name.size());
    uint8_t* login = reply + kConnectionReplyNameOffset + kConnectionReplyNameSize;
    login[0] = static_cast<uint8_t>(loginTime_.year - 1900);
    login[1] = static_cast<uint8_t>(loginTime_.month);
    login[2] = static_cast<uint8_t>(loginTime_.day);
    login[3] = static_cast<uint8_t>(loginTime_.hour);
    login[4] = static_cast<uint8_t>(loginTime_.minute);
    login[5] = static_cast<uint8_t>(loginTime_.second);
    login[6] = static_cast<uint8_t>(loginTime_.dayOfWeek);
    return 0;
  }

  uint8_t GetPrintJobFlags(uint8_t* block, size_t count) override {
    if (block == nullptr) return kFailure;
    std::memcpy(block, settings_, count < kSettingsRoom ? count : kSettingsRoom);
    return 0;
  }

  uint8_t SetPrintJobFlags(const uint8_t* block, size_t count) override {
    if (block == nullptr) return kFailure;
    std::memcpy(settings_, block, count < kSettingsRoom ? count : kSettingsRoom);
    return 0;
  }

  uint8_t StartCapture() override {
    if (spool_ && spool_->open) return kFailure;
    auto spool = std::make_shared<Spool>();
    spool->path =
        dir_ + "SPOOL-" + std::to_string(getpid()) + "-" + std::to_string(++spoolCount) + ".TMP";
    spool->file = std::fopen(spool->path.c_str(), "wb");
    if (spool->file == nullptr) return kFailure;
    spool->open = true;
    spool_ = spool;
    // The ports in use stay alive in portsBefore_ while the capture is over them.
    PrinterPorts& under = ThePrinterPorts();
    portsBefore_ = Install(std::make_unique<CapturedPorts>(
        kCapturedPort,
        [spool]() -> std::unique_ptr<PortWriter> { return std::make_unique<CaptureWriter>(spool); },
        under));
    return 0;
  }

  uint8_t EndCapture() override {
    if (!spool_ || !spool_->open) return kFailure;
    Install(std::move(portsBefore_));
    std::shared_ptr<Spool> spool = std::move(spool_);
    spool->open = false;
    bool written = std::fclose(spool->file) == 0;
    spool->file = nullptr;
    if (spool->bytes == 0) {
      unlink(spool->path.c_str());
      return written ? 0 : kFailure;
    }
    if (!written) return kFailure;
    return QueueJob(dir_, spool->path, settings_[3]) ? 0 : kFailure;
  }

 private:
  std::string dir_;  // ends with "/"
  uint8_t connection_;
  uint8_t settings_[kSettingsRoom];
  std::shared_ptr<Spool> spool_;
  std::unique_ptr<PrinterPorts> portsBefore_;  // while a capture runs
  DateTime loginTime_{};
  bool loggedIn_ = false;
};

std::unique_ptr<NetShell>& Slot() {
  static std::unique_ptr<NetShell> shell;
  return shell;
}

}  // namespace

std::unique_ptr<NetShell> MakeEnvironmentNetShell() {
  const char* dir = std::getenv("NOLK_NETSHELL");
  struct stat info {};
  if (dir == nullptr || *dir == '\0' || stat(dir, &info) != 0 || !S_ISDIR(info.st_mode)) {
    return std::make_unique<AbsentNetShell>();
  }
  std::string path = dir;
  if (path.back() != '/') path += '/';
  return std::make_unique<DirectoryNetShell>(path);
}

NetShell& TheNetShell() {
  if (!Slot()) Slot() = MakeEnvironmentNetShell();
  return *Slot();
}

std::unique_ptr<NetShell> Install(std::unique_ptr<NetShell> shell) {
  std::unique_ptr<NetShell> previous = std::move(Slot());
  Slot() = std::move(shell);
  return previous;
}

}  // namespace host
