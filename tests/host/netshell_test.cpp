#include "host/netshell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/printer_ports.h"

namespace {

namespace fs = std::filesystem;

class NetShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/nolk-netshell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    setenv("NOLK_NETSHELL", dir.c_str(), 1);
    // Port 1 itself is never ready, so only a capture makes it so.
    setenv("NOLK_LPT1", "/nonexistent/nolk-lpt1", 1);
  }
  void TearDown() override {
    unsetenv("NOLK_NETSHELL");
    unsetenv("NOLK_LPT1");
    fs::remove_all(dir);
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The files in a directory of the shell, by name.
  std::vector<std::string> Files(const std::string& sub = "") const {
    std::vector<std::string> names;
    fs::path where = dir / sub;
    if (!fs::exists(where)) return names;
    for (const auto& entry : fs::directory_iterator(where))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static bool WriteToPort1(const std::string& text) {
    std::unique_ptr<host::PortWriter> port = host::OpenPrinterPort(1);
    if (!port) return false;
    bool written = port->Write(text.data(), text.size());
    return port->Close() && written;
  }
  static void SetQueue(host::NetShell& shell, uint8_t queue) {
    uint8_t block[host::kPrintJobFlagsSize] = {0, 0x20, 5, queue, 1};
    ASSERT_EQ(shell.SetPrintJobFlags(block, sizeof block), 0);
  }

  fs::path dir;
};

TEST_F(NetShellTest, AbsentUnlessTheVariableNamesADirectory) {
  std::ofstream(dir / "plain-file") << "x";
  const char* settings[] = {nullptr, "", "/nonexistent/nolk-netshell", "plain-file"};
  for (const char* setting : settings) {
    SCOPED_TRACE(setting == nullptr ? "(unset)" : setting);
    if (setting == nullptr)
      unsetenv("NOLK_NETSHELL");
    else
      setenv("NOLK_NETSHELL",
             std::string(setting) == "plain-file" ? (dir / setting).c_str() : setting, 1);
    auto shell = host::MakeEnvironmentNetShell();
    EXPECT_EQ(shell->ConnectionNumber(), 0);
    uint8_t block[host::kPrintJobFlagsSize] = {7};
    EXPECT_NE(shell->GetPrintJobFlags(block, sizeof block), 0);
    EXPECT_EQ(block[0], 7);  // nothing was read
    EXPECT_NE(shell->SetPrintJobFlags(block, sizeof block), 0);
    EXPECT_NE(shell->StartCapture(), 0);
    EXPECT_NE(shell->EndCapture(), 0);
    const uint8_t request[4] = {2, 0, 0x16, 1};
    uint8_t reply[host::kConnectionReplySize] = {0x02, 0x01};
    EXPECT_NE(shell->ConnectionInformation(request, reply), 0);
  }
}

TEST_F(NetShellTest, ConnectionInformationNamesTheLoggedInUser) {
  auto shell = host::MakeEnvironmentNetShell();
  const uint8_t connection = shell->ConnectionNumber();
  ASSERT_GE(connection, 1);
  ASSERT_LE(connection, 250);
  EXPECT_EQ(shell->ConnectionNumber(), connection);

  const uint8_t request[4] = {2, 0, 0x16, connection};
  uint8_t reply[host::kConnectionReplySize];
  std::fill(std::begin(reply), std::end(reply), 0xEE);
  reply[0] = 0x02;
  reply[1] = 0x01;
  ASSERT_EQ(shell->ConnectionInformation(request, reply), 0);
  EXPECT_EQ(reply[0], 0x02);  // the room is left as it was
  EXPECT_EQ(reply[1], 0x01);
  EXPECT_EQ(reply[6], 0x00);  // object type 0001h: a user
  EXPECT_EQ(reply[7], 0x01);
  const char* name = reinterpret_cast<const char*>(reply + host::kConnectionReplyNameOffset);
  size_t length = strnlen(name, host::kConnectionReplyNameSize);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, host::kConnectionReplyNameSize);  // zero-ended
  for (size_t i = 0; i < length; ++i) {
    EXPECT_FALSE(name[i] >= 'a' && name[i] <= 'z') << name;
    EXPECT_GT(static_cast<unsigned char>(name[i]), 32) << name;
  }
  for (size_t i = length; i < host::kConnectionReplyNameSize; ++i) EXPECT_EQ(name[i], 0);
  EXPECT_EQ(reply[host::kConnectionReplySize - 1], 0xEE);  // nothing beyond the answer is touched
}

TEST_F(NetShellTest, ConnectionInformationRefusesWhatItCannotAnswer) {
  auto shell = host::MakeEnvironmentNetShell();
  const uint8_t own = shell->ConnectionNumber();
  const uint8_t other = static_cast<uint8_t>(own == 250 ? 1 : own + 1);
  struct Case {
    const char* name;
    uint8_t request[4];
    uint8_t room[2];
  };
  const Case cases[] = {
      {"connection 0", {2, 0, 0x16, 0}, {0x02, 0x01}},
      {"another connection", {2, 0, 0x16, other}, {0x02, 0x01}},
      {"another subfunction", {2, 0, 0x17, own}, {0x02, 0x01}},
      {"an empty request", {0, 0, 0x16, own}, {0x02, 0x01}},
      {"no room for the answer", {2, 0, 0x16, own}, {0x10, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t reply[host::kConnectionReplySize] = {c.room[0], c.room[1]};
    EXPECT_NE(shell->ConnectionInformation(c.request, reply), 0);
  }
}

TEST_F(NetShellTest, SettingsAreReadBackAsTheyWereSet) {
  auto shell = host::MakeEnvironmentNetShell();
  uint8_t initial[host::kPrintJobFlagsSize];
  ASSERT_EQ(shell->GetPrintJobFlags(initial, sizeof initial), 0);
  uint8_t block[host::kPrintJobFlagsSize];
  for (size_t i = 0; i < sizeof block; ++i) block[i] = static_cast<uint8_t>(0xA0 + i);
  ASSERT_EQ(shell->SetPrintJobFlags(block, sizeof block), 0);
  uint8_t back[host::kPrintJobFlagsSize] = {};
  ASSERT_EQ(shell->GetPrintJobFlags(back, sizeof back), 0);
  EXPECT_EQ(std::vector<uint8_t>(back, back + sizeof back),
            std::vector<uint8_t>(block, block + sizeof block));
  ASSERT_EQ(shell->SetPrintJobFlags(initial, sizeof initial), 0);
  ASSERT_EQ(shell->GetPrintJobFlags(back, sizeof back), 0);
  EXPECT_EQ(std::vector<uint8_t>(back, back + sizeof back),
            std::vector<uint8_t>(initial, initial + sizeof initial));
}

TEST_F(NetShellTest, CaptureQueuesWhatPort1ReceivesAsNumberedJobs) {
  auto shell = host::MakeEnvironmentNetShell();
  SetQueue(*shell, 3);
  EXPECT_FALSE(host::PrinterPortReady(1));
  ASSERT_EQ(shell->StartCapture(), 0);
  EXPECT_NE(shell->StartCapture(), 0);  // one capture at a time
  EXPECT_TRUE(host::PrinterPortReady(1));
  ASSERT_TRUE(WriteToPort1("Kaart 1\r\n"));
  ASSERT_TRUE(WriteToPort1("\x89\x0c"));
  ASSERT_EQ(shell->EndCapture(), 0);
  EXPECT_NE(shell->EndCapture(), 0);  // no capture runs any more
  EXPECT_FALSE(host::PrinterPortReady(1));
  EXPECT_EQ(Files("QUEUE3"), std::vector<std::string>{"00000001.PRN"});
  EXPECT_EQ(Read(dir / "QUEUE3" / "00000001.PRN"), "Kaart 1\r\n\x89\x0c");

  // The next job gets the next number; the queue follows the settings.
  ASSERT_EQ(shell->StartCapture(), 0);
  ASSERT_TRUE(WriteToPort1("twee"));
  ASSERT_EQ(shell->EndCapture(), 0);
  SetQueue(*shell, 12);
  ASSERT_EQ(shell->StartCapture(), 0);
  ASSERT_TRUE(WriteToPort1("twaalf"));
  ASSERT_EQ(shell->EndCapture(), 0);
  EXPECT_EQ(Files("QUEUE3"), (std::vector<std::string>{"00000001.PRN", "00000002.PRN"}));
  EXPECT_EQ(Read(dir / "QUEUE3" / "00000002.PRN"), "twee");
  EXPECT_EQ(Read(dir / "QUEUE12" / "00000001.PRN"), "twaalf");
  EXPECT_TRUE(Files().empty());  // no spool file is left behind
}

TEST_F(NetShellTest, AnEmptyCaptureQueuesNothing) {
  auto shell = host::MakeEnvironmentNetShell();
  ASSERT_EQ(shell->StartCapture(), 0);
  ASSERT_EQ(shell->EndCapture(), 0);
  EXPECT_FALSE(fs::exists(dir / "QUEUE0"));
  EXPECT_TRUE(Files().empty());
}

TEST_F(NetShellTest, StationsSharingAQueueNeverShareANumber) {
  fs::create_directory(dir / "QUEUE3");
  std::ofstream(dir / "QUEUE3" / "00000001.PRN") << "van een ander station";
  auto shell = host::MakeEnvironmentNetShell();
  SetQueue(*shell, 3);
  ASSERT_EQ(shell->StartCapture(), 0);
  ASSERT_TRUE(WriteToPort1("eigen"));
  ASSERT_EQ(shell->EndCapture(), 0);
  EXPECT_EQ(Read(dir / "QUEUE3" / "00000001.PRN"), "van een ander station");
  EXPECT_EQ(Read(dir / "QUEUE3" / "00000002.PRN"), "eigen");
}

TEST_F(NetShellTest, EndedCaptureNoLongerTakesOutput) {
  auto shell = host::MakeEnvironmentNetShell();
  ASSERT_EQ(shell->StartCapture(), 0);
  std::unique_ptr<host::PortWriter> port = host::OpenPrinterPort(1);
  ASSERT_TRUE(port);
  ASSERT_TRUE(port->Write("a", 1));
  ASSERT_EQ(shell->EndCapture(), 0);
  EXPECT_FALSE(port->Write("b", 1));
  EXPECT_EQ(Read(dir / "QUEUE0" / "00000001.PRN"), "a");
}

TEST_F(NetShellTest, AJobThatCannotBeQueuedStaysInItsSpoolFile) {
  std::ofstream(dir / "QUEUE3") << "geen map";  // the queue's place is taken by a file
  auto shell = host::MakeEnvironmentNetShell();
  SetQueue(*shell, 3);
  ASSERT_EQ(shell->StartCapture(), 0);
  ASSERT_TRUE(WriteToPort1("bewaard"));
  EXPECT_NE(shell->EndCapture(), 0);
  std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), 2u);  // QUEUE3 and the spool file
  EXPECT_EQ(files[0], "QUEUE3");
  EXPECT_EQ(files[1].rfind("SPOOL-", 0), 0u);
  EXPECT_EQ(Read(dir / files[1]), "bewaard");
  EXPECT_EQ(shell->StartCapture(), 0);  // the shell can capture again
  EXPECT_EQ(shell->EndCapture(), 0);
}

TEST_F(NetShellTest, AStationThatGoesAwayQueuesItsCapture) {
  {
    auto shell = host::MakeEnvironmentNetShell();
    ASSERT_EQ(shell->StartCapture(), 0);
    ASSERT_TRUE(WriteToPort1("laatste"));
  }
  EXPECT_EQ(Read(dir / "QUEUE0" / "00000001.PRN"), "laatste");
  EXPECT_FALSE(host::PrinterPortReady(1));  // the port is no longer captured
}

TEST_F(NetShellTest, TheShellInUseCanBeReplaced) {
  auto previous = host::Install(host::MakeEnvironmentNetShell());
  EXPECT_NE(host::TheNetShell().ConnectionNumber(), 0);
  unsetenv("NOLK_NETSHELL");
  host::Install(std::unique_ptr<host::NetShell>());  // back to the environment's shell, now without
                                                     // a directory
  EXPECT_EQ(host::TheNetShell().ConnectionNumber(), 0);
  host::Install(std::move(previous));
}

}  // namespace
