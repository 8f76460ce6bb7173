// Printer ports on host files and commands, and the network shell's capture.

#include "host/printer_ports.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_drive.h"

namespace {

class PrinterPortsTest : public ::testing::Test {
 protected:
  ~PrinterPortsTest() override {
    for (int n = 1; n <= 9; ++n) {
      ::unsetenv(("NOLK_LPT" + std::to_string(n)).c_str());
      host::SetPortCapture(n, nullptr);
    }
  }
  void SetPort(int n, const std::string& value) {
    ::setenv(("NOLK_LPT" + std::to_string(n)).c_str(), value.c_str(), 1);
  }
  TempDrive drive_;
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

TEST_F(PrinterPortsTest, PortsThatAreNotReady) {
  SetPort(6, drive_.HostPath("no/such/dir/out"));
  SetPort(7, "|no-such-printer-command-here");
  SetPort(8, "");
  for (int n : {0, 6, 7, 8, 10}) {
    EXPECT_FALSE(host::PrinterPortReady(n)) << n;
    EXPECT_EQ(host::OpenPrinterPort(n), nullptr) << n;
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
  std::string captured;
  host::SetPortCapture(1, [&captured] { return std::make_unique<Collect>(&captured); });
  EXPECT_TRUE(host::PrinterPortReady(1));
  auto port = host::OpenPrinterPort(1);
  ASSERT_NE(port, nullptr);
  port->Write("job", 3);
  port->Close();
  EXPECT_EQ(captured, "job");
  host::SetPortCapture(1, nullptr);
  EXPECT_FALSE(host::PrinterPortReady(1));
}

}  // namespace
