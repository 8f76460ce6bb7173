// Printer ports on host files and commands, and the network shell's capture.

#include "host/printer_ports.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/fake_console.h"
#include "support/temp_drive.h"
#include "host/seam.h"

namespace {

// A console whose keys are not there until keysHeldUntil says so, as keys
// pressed a moment later.
class HeldKeysConsole : public FakeConsole {
 public:
  bool KeyWaiting() override {
    return FakeConsole::KeyWaiting() && (!keysHeldUntil || keysHeldUntil());
  }
  std::function<bool()> keysHeldUntil;
};

class PrinterPortsTest : public ::testing::Test {
 protected:
  ~PrinterPortsTest() override {
    for (int n = 1; n <= 9; ++n) ::unsetenv(("NOLK_LPT" + std::to_string(n)).c_str());
  }
  void SetPort(int n, const std::string& value) {
    ::setenv(("NOLK_LPT" + std::to_string(n)).c_str(), value.c_str(), 1);
  }
  // The descriptors of this process open on a spooled job.
  static int JobFilesOpen() {
    int open = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
      if (target.find("nolk-lpt-") != std::string::npos) ++open;
    }
    return open;
  }
  // Whether the process whose pid a command wrote into file has ended
  // (within a few seconds: a stopped command's children end on their own).
  bool Ends(const std::string& file) {
    const std::string pid = drive_.ReadHostFile(file);
    const std::string stat = "/proc/" + pid.substr(0, pid.find('\n')) + "/stat";
    for (int i = 0; i < 300; ++i) {
      std::ifstream in(stat);
      std::string line;
      if (!std::getline(in, line)) return true;
      const char state = line[line.rfind(')') + 2];
      if (state == 'Z' || state == 'X') return true;
      ::usleep(10000);
    }
    return false;
  }
  TempDrive drive_;
  host::Scoped<HeldKeysConsole> console_;
};

TEST_F(PrinterPortsTest, FilePortAppendsItsOutput) {
  drive_.WriteHostFile("lpt.out", "before|");
  SetPort(3, drive_.HostPath("lpt.out"));
  EXPECT_TRUE(host::PrinterPortReady(3));
  auto port = host::OpenPrinterPort(3);
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->Write("abc", 3));
  EXPECT_TRUE(port->Close());
  EXPECT_TRUE(port->Close());
  EXPECT_EQ(drive_.ReadHostFile("lpt.out"), "before|abc");
}

TEST_F(PrinterPortsTest, CommandPortFeedsTheCommand) {
  SetPort(4, "|cat > '" + drive_.HostPath("piped.out") + "'");
  EXPECT_TRUE(host::PrinterPortReady(4));
  auto port = host::OpenPrinterPort(4);
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->Write("line\r\n", 6));
  EXPECT_TRUE(port->Close());
  EXPECT_EQ(drive_.ReadHostFile("piped.out"), "line\r\n");
}

TEST_F(PrinterPortsTest, FailingCommandIsReportedAtClose) {
  SetPort(5, "|false");
  auto port = host::OpenPrinterPort(5);
  ASSERT_NE(port, nullptr);
  port->Write("x", 1);
  EXPECT_FALSE(port->Close());
}

TEST_F(PrinterPortsTest, CommandRunsOnlyWhenThePortIsClosed) {
  SetPort(4, "|cat > '" + drive_.HostPath("piped.out") + "'");
  auto port = host::OpenPrinterPort(4);
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->Write("page 1\f", 7));
  EXPECT_TRUE(port->Write("page 2\f", 7));
  EXPECT_FALSE(drive_.HostFileExists("piped.out"));
  EXPECT_TRUE(port->Close());
  EXPECT_EQ(drive_.ReadHostFile("piped.out"), "page 1\fpage 2\f");
  EXPECT_TRUE(port->Close());  // done: not sent again
  EXPECT_EQ(drive_.ReadHostFile("piped.out"), "page 1\fpage 2\f");
}

TEST_F(PrinterPortsTest, WritesNeverWaitOnTheCommand) {
  // More than a pipe holds, to a command that never reads: nothing blocks.
  SetPort(2, "|sleep 600");
  auto port = host::OpenPrinterPort(2);
  ASSERT_NE(port, nullptr);
  const std::string block(1 << 20, 'x');
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(port->Write(block.data(), block.size()));
  port.reset();  // dropped unsent: the command never ran
}

TEST_F(PrinterPortsTest, ACancelKeyStopsTheCommandAndAllItStarted) {
  struct Case {
    const char* command;  // writes the pids to watch into the files shell and child
    host::KeyPress key;
  } cases[] = {
      {"sleep 600 & echo $! > child; echo $$ > shell; wait", {27, 0, 1}},
      {"yes > /dev/null & echo $! > child; echo $$ > shell; wait", {0, 59, 59}},
      {"echo $$ > child; echo $$ > shell; exec sleep 600", {27, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SetPort(3, "|env -C '" + drive_.Root() + "' sh -c '" + c.command + "'");
    auto port = host::OpenPrinterPort(3);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(port->Write("job", 3));
    // The keys are pressed once the command runs: another key first, read
    // and ignored, then the cancel key.
    console_->keysHeldUntil = [this] { return drive_.HostFileExists("shell"); };
    console_->Push({'x', 0, 0});
    console_->Push(c.key);
    EXPECT_FALSE(port->Close());
    EXPECT_TRUE(console_->keys.empty());
    for (const char* file : {"shell", "child"}) EXPECT_TRUE(Ends(file)) << file;
    std::filesystem::remove(drive_.HostPath("shell"));
    std::filesystem::remove(drive_.HostPath("child"));
  }
}

TEST_F(PrinterPortsTest, OtherKeysLetTheCommandFinish) {
  SetPort(3, "|sleep 0.2; cat > '" + drive_.HostPath("out") + "'");
  auto port = host::OpenPrinterPort(3);
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->Write("job", 3));
  for (uint8_t ch : {'a', '\r', ' '}) console_->Push({ch, 0, 0});
  console_->Push({0, 60, 60});  // F2
  EXPECT_TRUE(port->Close());
  EXPECT_TRUE(console_->keys.empty());
  EXPECT_EQ(drive_.ReadHostFile("out"), "job");
}

TEST_F(PrinterPortsTest, AFailedCommandRunsAgainOnTheWholeJob) {
  SetPort(5, "|cat >> '" + drive_.HostPath("runs") + "'; exit 1");
  const int before = JobFilesOpen();
  auto port = host::OpenPrinterPort(5);
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->Write("first,", 6));
  EXPECT_TRUE(port->Write("second.", 7));
  EXPECT_EQ(JobFilesOpen(), before + 1);
  EXPECT_FALSE(port->Close());
  EXPECT_FALSE(port->Close());
  EXPECT_EQ(drive_.ReadHostFile("runs"), "first,second.first,second.");
  port.reset();  // dropped: not run again, and the job file is gone
  EXPECT_EQ(drive_.ReadHostFile("runs"), "first,second.first,second.");
  EXPECT_EQ(JobFilesOpen(), before);
}

TEST_F(PrinterPortsTest, TheJobFileHasNoNameAndGoesWhenTheJobIsDone) {
  const std::string spool = drive_.HostPath("spool");
  std::filesystem::create_directories(spool);
  ::setenv("TMPDIR", spool.c_str(), 1);
  SetPort(6, "|cat > /dev/null");
  const int before = JobFilesOpen();
  auto port = host::OpenPrinterPort(6);
  ::unsetenv("TMPDIR");
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->Write("job", 3));
  EXPECT_TRUE(std::filesystem::is_empty(spool));
  EXPECT_EQ(JobFilesOpen(), before + 1);
  EXPECT_TRUE(port->Close());
  EXPECT_EQ(JobFilesOpen(), before);
}

TEST_F(PrinterPortsTest, PortsThatAreNotReady) {
  SetPort(6, drive_.HostPath("no/such/dir/out"));
  SetPort(7, "|no-such-printer-command-here");
  SetPort(8, "");
  for (int n : {0, 6, 7, 8, 10}) {
    EXPECT_FALSE(host::PrinterPortReady(n)) << n;
    EXPECT_EQ(host::OpenPrinterPort(n), nullptr) << n;
  }
}

// A command line the shell begins itself (a variable for the command, a
// group, one of its own words) is ready and gets the job; a word that is
// neither a program nor the shell's own is not.
TEST_F(PrinterPortsTest, CommandsTheShellBeginsItself) {
  const std::string out = "'" + drive_.HostPath("shell.out") + "'";
  const struct {
    std::string command;
    bool ready;
  } cases[] = {
      {"|LC_ALL=C cat > " + out, true},     {"|(cat > " + out + ")", true},
      {"|exec cat > " + out, true},         {"|trap '' TERM; cat > " + out, true},
      {"|cd / && cat > " + out, true},      {"|=x cat > " + out, false},
      {"|no/such=dir cat > " + out, false}, {"|trapp '' TERM; cat > " + out, false},
  };
  for (const auto& c : cases) {
    SetPort(5, c.command);
    EXPECT_EQ(host::PrinterPortReady(5), c.ready) << c.command;
    if (!c.ready) continue;
    drive_.WriteHostFile("shell.out", "");
    auto port = host::OpenPrinterPort(5);
    ASSERT_NE(port, nullptr) << c.command;
    EXPECT_TRUE(port->Write("job", 3)) << c.command;
    EXPECT_TRUE(port->Close()) << c.command;
    EXPECT_EQ(drive_.ReadHostFile("shell.out"), "job") << c.command;
  }
}

TEST_F(PrinterPortsTest, CaptureTakesThePortOver) {
  SetPort(1, drive_.HostPath("no/such/dir/out"));
  class Collect : public host::PortWriter {
   public:
    explicit Collect(std::string* into) : into_(into) {}
    bool Write(const void* data, size_t count) override {
      into_->append(static_cast<const char*>(data), count);
      return true;
    }
    bool Close() override { return true; }

   private:
    std::string* into_;
  };
  SetPort(2, drive_.HostPath("LPT2.OUT"));
  std::string captured;
  {
    host::Scoped<host::CapturedPorts> capture(
        1, [&captured] { return std::make_unique<Collect>(&captured); }, host::ThePrinterPorts());
    EXPECT_TRUE(host::PrinterPortReady(1));
    auto port = host::OpenPrinterPort(1);
    ASSERT_NE(port, nullptr);
    port->Write("job", 3);
    port->Close();
    EXPECT_EQ(captured, "job");
    // The other ports are those it was installed over.
    auto other = host::OpenPrinterPort(2);
    ASSERT_NE(other, nullptr);
    other->Write("2", 1);
    other->Close();
    EXPECT_EQ(drive_.ReadHostFile("LPT2.OUT"), "2");
    EXPECT_FALSE(host::PrinterPortReady(3));
  }
  EXPECT_FALSE(host::PrinterPortReady(1));
}

}  // namespace
