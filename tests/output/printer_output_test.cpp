#include "output/printer_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dos/io_result.h"
#include "dos/text_file.h"
#include "host/netshell.h"
#include "host/printer_ports.h"
#include "output/network_print.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/message_box.h"
#include "support/fake_console.h"
#include "support/fault_fs.h"
#include "support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kLookKey = FunctionKey(3);  // a hot key through which a test looks at a dialog

std::string Hex(const uint8_t* bytes, size_t count) {
  std::string text;
  char piece[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(piece, sizeof piece, " %02X", bytes[i]);
    text += piece;
  }
  return text;
}

// A shell that records every call with its registers and blocks and answers
// as the test tells it.
class RecordingNetShell : public host::NetShell {
 public:
  RecordingNetShell() {
    for (size_t i = 0; i < sizeof settings; ++i) settings[i] = static_cast<uint8_t>(0x40 + i);
  }
  uint8_t ConnectionNumber() override {
    calls.push_back("DC");
    return connection;
  }
  uint8_t ConnectionInformation(const uint8_t* request, uint8_t* reply) override {
    calls.push_back("E3" + Hex(request, 4) + " room" + Hex(reply, 2));
    if (infoAnswer != 0) return infoAnswer;
    std::memcpy(reply + host::kConnectionReplyNameOffset, name.data(),
                std::min(name.size(), host::kConnectionReplyNameSize));
    return 0;
  }
  uint8_t GetPrintJobFlags(uint8_t* block, size_t count) override {
    calls.push_back("B8 00 cx=" + std::to_string(count));
    std::memcpy(block, settings, count);
    return 0;
  }
  uint8_t SetPrintJobFlags(const uint8_t* block, size_t count) override {
    calls.push_back("B8 01" + Hex(block, count));
    std::memcpy(settings, block, count);
    return 0;
  }
  uint8_t StartCapture() override {
    calls.push_back("DF 00");
    return Next(startAnswers);
  }
  uint8_t EndCapture() override {
    calls.push_back("DF 01");
    return Next(endAnswers);
  }

  std::vector<std::string> calls;
  uint8_t settings[host::kPrintJobFlagsSize];
  std::deque<uint8_t> startAnswers;  // answers of the coming calls; 0 once used up
  std::deque<uint8_t> endAnswers;
  uint8_t connection = 7;
  uint8_t infoAnswer = 0;
  std::string name = "JANSEN";

 private:
  static uint8_t Next(std::deque<uint8_t>& answers) {
    if (answers.empty()) return 0;
    uint8_t answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class PrinterOutputTest : public FakeConsoleTest {
 protected:
  void SetUp() override {
    FakeConsoleTest::SetUp();
    ResetIoResult();
    portDir = drive.HostPath("poorten");
    fs::create_directories(portDir);
    for (int n = 1; n <= 9; ++n) unsetenv(PortVariable(n).c_str());
    setenv("NOLK_LPT1", "/nonexistent/nolk-lpt1", 1);  // only a capture makes port 1 ready
    unsetenv("NOLK_NETSHELL");
    previousShell = host::Install(std::unique_ptr<host::NetShell>());
  }
  void TearDown() override {
    if (printerOutput.open) CloseTextFile(printerOutput);
    printerOutput = TextFile{};
    host::Install(std::move(previousShell));  // ends a capture it runs
    for (int n = 1; n <= 9; ++n) unsetenv(PortVariable(n).c_str());
    unsetenv("NOLK_NETSHELL");
    ClearHotKeyProc();
    FakeConsoleTest::TearDown();
  }

  static std::string PortVariable(int n) { return "NOLK_LPT" + std::to_string(n); }
  // Sends port n into a host file; returns its path.
  std::string PortToFile(int n) {
    std::string path = portDir + "/lpt" + std::to_string(n) + ".out";
    setenv(PortVariable(n).c_str(), path.c_str(), 1);
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (console().Row(row).find(text) != std::string::npos) return true;
    return false;
  }
  // Pushes the look key; when the dialog reads it, records whether text is on the screen.
  void LookFor(const std::string& text, bool* seen) {
    AddHotExtKeys(KeysOf({kLookKey}));
    SetHotKeyProc([this, text, seen] { *seen = ScreenShows(text); });
    console().PushExt(kLookKey);
  }
  RecordingNetShell& InstallRecordingShell() {
    auto shell = std::make_unique<RecordingNetShell>();
    RecordingNetShell& ref = *shell;
    host::Install(std::move(shell));
    return ref;
  }
  // The environment's shell on a fresh directory.
  std::string InstallDirectoryShell() {
    std::string dir = drive.HostPath("server");
    fs::create_directories(dir);
    setenv("NOLK_NETSHELL", dir.c_str(), 1);
    host::Install(host::MakeEnvironmentNetShell());
    return dir;
  }
  static std::vector<std::string> Jobs(const std::string& queueDir) {
    std::vector<std::string> names;
    if (!fs::exists(queueDir)) return names;
    for (const auto& entry : fs::directory_iterator(queueDir))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<uint8_t> Settings() {
    std::vector<uint8_t> block(host::kPrintJobFlagsSize);
    host::TheNetShell().GetPrintJobFlags(block.data(), block.size());
    return block;
  }

  TempDrive drive;
  std::string portDir;
  std::unique_ptr<host::NetShell> previousShell;
};

TEST_F(PrinterOutputTest, PortsEndWithAFormFeed) {
  struct Case {
    const char* device;
    int port;
  };
  const Case cases[] = {{"lpt2", 2}, {"LPT9", 9}, {"Lpt3", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    std::string out = PortToFile(c.port);
    ASSERT_TRUE(OpenPrinterOutput(c.device));
    ASSERT_TRUE(WriteTextLine(printerOutput, "Jansen"));
    ClosePrinterOutput(c.device);
    EXPECT_FALSE(printerOutput.open);
    EXPECT_EQ(Read(out), "Jansen\r\n\f");
    EXPECT_EQ(console().keysRead, 0);
  }
}

TEST_F(PrinterOutputTest, PortNotReadyAsksUntilReadyOrGivenUp) {
  setenv("NOLK_LPT4", "/nonexistent/nolk-lpt4", 1);
  bool seen = false;
  LookFor("Printer niet gereed.", &seen);
  console().PushKey('A');  // Afbreken
  EXPECT_FALSE(OpenPrinterOutput("LPT4"));
  EXPECT_TRUE(seen);
  EXPECT_FALSE(printerOutput.open);

  // Opnieuw after the printer was made ready: the run starts.
  std::string out = portDir + "/lpt4.out";
  AddHotExtKeys(KeysOf({kLookKey}));
  SetHotKeyProc([out] { setenv("NOLK_LPT4", out.c_str(), 1); });
  console().PushKey('O');  // Opnieuw while still not ready: asked again
  console().PushExt(kLookKey);
  console().PushKey('O');
  ASSERT_TRUE(OpenPrinterOutput("LPT4"));
  EXPECT_EQ(console().keys.size(), 0u);
  ClosePrinterOutput("LPT4");
  EXPECT_EQ(Read(out), "\f");
}

// A print job for a command port: its retry questions are answered from
// answers, one each time the program waits for a key with none queued;
// questions holds the screen rows of the message box at each of them.
class CommandPortTest : public PrinterOutputTest {
 protected:
  void AnswerWith(std::deque<uint8_t> answers) {
    console().beforeRead = [this, answers](FakeConsole& console) mutable {
      if (!console.keys.empty() || answers.empty()) return;
      std::string shown;
      for (size_t i = 0; i < messageText.size(); ++i) {
        if (messageText.compare(i, 2, "\r\n") == 0) ++i;
        shown += messageText[i] == '\0' || messageText[i] == '\n' ? ' ' : messageText[i];
      }
      questions.push_back(shown);
      console.PushKey(answers.front());
      answers.pop_front();
    };
  }
  void Print(const std::string& device) {
    ASSERT_TRUE(OpenPrinterOutput(device));
    WriteTextLine(printerOutput, "Regel");
    ClosePrinterOutput(device);
  }
  std::vector<std::string> questions;
};

TEST_F(CommandPortTest, ACancelKeyEndsTheWaitWithTheRetryQuestion) {
  for (const char* command : {"|sleep 600", "|yes >/dev/null"}) {
    SCOPED_TRACE(command);
    questions.clear();
    setenv("NOLK_LPT2", command, 1);
    console().PushKey(27);
    AnswerWith({'A'});
    Print("LPT2");
    EXPECT_TRUE(lastFailed);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "Sluit LPT2: Fout bij schrijven naar device. Opnieuw of Afbreken ? (O/A) O");
    EXPECT_TRUE(console().keys.empty());
  }
}

TEST_F(CommandPortTest, OpnieuwRunsTheCommandAgainOnTheWholeJob) {
  const std::string runs = portDir + "/runs";
  setenv("NOLK_LPT2", ("|cat >> '" + runs + "'; exit 1").c_str(), 1);
  AnswerWith({'O', 'A'});
  Print("LPT2");
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(Read(runs), "Regel\r\n\fRegel\r\n\f");
  EXPECT_TRUE(lastFailed);
  // Given up: the next job starts on its own, without the one dropped.
  setenv("NOLK_LPT2", ("|cat >> '" + runs + "'").c_str(), 1);
  Print("LPT2");
  EXPECT_FALSE(lastFailed);
  EXPECT_EQ(Read(runs), "Regel\r\n\fRegel\r\n\fRegel\r\n\f");
}

TEST_F(CommandPortTest, OpnieuwAfterTheCommandWasStoppedSendsTheJob) {
  const std::string out = portDir + "/out";
  const std::string ready = portDir + "/ready";
  // Waits for ever until the printer is ready, then prints.
  std::ofstream(portDir + "/print.sh")
      << "while [ ! -e '" << ready << "' ]; do sleep 0.05; done; cat > '" << out << "'\n";
  setenv("NOLK_LPT2", ("|sh '" + portDir + "/print.sh'").c_str(), 1);
  console().PushKey(27);
  AnswerWith({'O'});
  console().beforeRead = [this, ready, previous = console().beforeRead](FakeConsole& console) {
    if (console.keys.empty()) std::ofstream(ready.c_str()).put('\n');
    previous(console);
  };
  Print("LPT2");
  EXPECT_FALSE(lastFailed);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(Read(out), "Regel\r\n\f");
}

TEST_F(PrinterOutputTest, OtherDevicesAreFileNames) {
  struct Case {
    const char* device;
    const char* file;      // host file below C:\ that
    const char* expected;  // holds this after "Regel" was written
  };
  const Case cases[] = {
      {"prn.txt", "PRN.TXT", "Regel\r\n"},
      {"uit\\lijst.txt", "UIT/LIJST.TXT", "Regel\r\n"},
      {"LPT0", "LPT0", "Regel\r\n\f"},  // no port: a file, but still an "LPT" device at the end
      {"LPT", "LPT", "Regel\r\n\f"},
      {"C:\\UIT\\LANGE.NAAM.TXT", "UIT/LANGE.NA", "Regel\r\n"},  // cut to 15 characters
  };
  drive.MakeHostDirectory("UIT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    ASSERT_TRUE(OpenPrinterOutput(c.device));
    WriteTextLine(printerOutput, "Regel");
    ClosePrinterOutput(c.device);
    EXPECT_EQ(drive.ReadHostFile(c.file), c.expected);
  }
  EXPECT_EQ(console().keysRead, 0);
}

TEST_F(PrinterOutputTest, ExistingFileIsReplacedOnlyAfterJa) {
  drive.WriteHostFile("PRN.TXT", "oud");
  bool seen = false;
  LookFor("PRN.TXT vervangen", &seen);
  console().PushKey('N');
  EXPECT_FALSE(OpenPrinterOutput("PRN.TXT"));
  EXPECT_TRUE(seen);
  EXPECT_FALSE(lastFailed);  // a refusal, not a failure
  EXPECT_EQ(drive.ReadHostFile("PRN.TXT"), "oud");

  console().PushKey('J');
  ASSERT_TRUE(OpenPrinterOutput("prn.txt"));
  WriteTextLine(printerOutput, "nieuw");
  ClosePrinterOutput("prn.txt");
  EXPECT_EQ(drive.ReadHostFile("PRN.TXT"), "nieuw\r\n");
}

TEST_F(PrinterOutputTest, NetworkQueueGetsOneJobWithoutFormFeed) {
  std::string server = InstallDirectoryShell();
  const std::vector<uint8_t> before = Settings();
  ASSERT_TRUE(OpenPrinterOutput("net3"));
  EXPECT_EQ(Settings()[3], 3);  // queue printer 3 while the run lasts
  WriteTextLine(printerOutput, "Kaart van Jansen");
  ClosePrinterOutput("net3");
  EXPECT_EQ(Jobs(server + "/QUEUE3"), std::vector<std::string>{"00000001.PRN"});
  EXPECT_EQ(Read(server + "/QUEUE3/00000001.PRN"), "Kaart van Jansen\r\n");
  EXPECT_EQ(Settings(), before);
  EXPECT_EQ(host::TheNetShell().EndCapture(), 0xFF);  // no capture is left running
}

TEST_F(PrinterOutputTest, TwoNetworkRunsLeaveCaptureAndSettingsAsTheyWere) {
  std::string server = InstallDirectoryShell();
  host::NetShell& shell = host::TheNetShell();
  uint8_t own[host::kPrintJobFlagsSize] = {0, 0x80, 8, 9, 2};
  ASSERT_EQ(shell.SetPrintJobFlags(own, sizeof own), 0);
  ASSERT_EQ(shell.StartCapture(), 0);  // the user's own capture, running before
  const std::vector<uint8_t> before = Settings();
  for (const char* text : {"eerste", "tweede"}) {
    ASSERT_TRUE(OpenPrinterOutput("NET3"));
    WriteTextLine(printerOutput, text);
    ClosePrinterOutput("NET3");
    EXPECT_EQ(Settings(), before);
  }
  EXPECT_EQ(Jobs(server + "/QUEUE3"), (std::vector<std::string>{"00000001.PRN", "00000002.PRN"}));
  EXPECT_EQ(Read(server + "/QUEUE3/00000002.PRN"), "tweede\r\n");
  EXPECT_NE(shell.StartCapture(), 0);  // the user's capture runs again
  EXPECT_EQ(console().keysRead, 0);
}

TEST_F(PrinterOutputTest, NetworkWithoutShellReportsSpoolError) {
  bool seen = false;
  LookFor("SPOOL ERROR.", &seen);
  EXPECT_FALSE(OpenPrinterOutput("NET3"));
  EXPECT_TRUE(seen);
  EXPECT_FALSE(printerOutput.open);
  EXPECT_EQ(ConnectionNumber(), 0);
  EXPECT_EQ(UserName(ConnectionNumber()), "");
}

TEST_F(PrinterOutputTest, NetworkRunThatCannotOpenItsOutputUndoesTheCapture) {
  RecordingNetShell& shell = InstallRecordingShell();
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  faults.Fail(FsOp::kCreate, "LPT1", 5);
  console().PushKey(kKeyEnter);  // the key prompt of the create failure
  EXPECT_FALSE(OpenPrinterOutput("NET12"));
  const std::string saved = "B8 01" + Hex(savedJobFlags, sizeof savedJobFlags);
  ASSERT_GE(shell.calls.size(), 2u);
  EXPECT_EQ(shell.calls[shell.calls.size() - 2], "DF 01");
  EXPECT_EQ(shell.calls.back(), saved);
}

TEST_F(PrinterOutputTest, StartAndEndNetworkPrintCallTheShellInOrder) {
  std::string expectedBlock = " 00 20 05 03 01";
  for (int i = 0; i < 17; ++i) expectedBlock += " 00";
  struct Case {
    const char* name;
    std::deque<uint8_t> startAnswers, endAnswers;
    bool started;
    bool wasActive;
    std::vector<std::string> startCalls, endCalls;
    const char* message;  // shown by the run, or ""
  };
  const Case cases[] = {
      {"no capture before",
       {},
       {},
       true,
       false,
       {"B8 00 cx=22", "DF 00", "B8 01" + expectedBlock},
       {"DF 01", "saved"},
       ""},
      {"a capture before",
       {0xFF},
       {},
       true,
       true,
       {"B8 00 cx=22", "DF 00", "DF 01", "DF 00", "B8 01" + expectedBlock},
       {"DF 01", "DF 00", "saved"},
       ""},
      {"no capture possible",
       {0xFF, 0xFF},
       {},
       false,
       true,
       {"B8 00 cx=22", "DF 00", "DF 01", "DF 00"},
       {},
       "SPOOL ERROR."},
      {"the end fails",
       {},
       {0xFF},
       true,
       false,
       {"B8 00 cx=22", "DF 00", "B8 01" + expectedBlock},
       {"DF 01", "saved"},
       "ENDSPOOL ERROR."},
      {"the capture before cannot go on",
       {0xFF, 0, 0xFF},
       {},
       true,
       true,
       {"B8 00 cx=22", "DF 00", "DF 01", "DF 00", "B8 01" + expectedBlock},
       {"DF 01", "DF 00", "saved"},
       "ENDSPOOL ERROR."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console().keys.clear();
    RecordingNetShell& shell = InstallRecordingShell();
    const std::string saved = "B8 01" + Hex(shell.settings, sizeof shell.settings);
    shell.startAnswers = c.startAnswers;
    shell.endAnswers = c.endAnswers;
    bool seen = false;
    if (*c.message != '\0') LookFor(c.message, &seen);
    EXPECT_EQ(StartNetworkPrint(3), c.started);
    EXPECT_EQ(captureWasActive, c.wasActive);
    EXPECT_EQ(shell.calls, c.startCalls);
    if (c.started) {
      EXPECT_EQ(Hex(savedJobFlags, sizeof savedJobFlags), saved.substr(5));
      shell.calls.clear();
      EndNetworkPrint();
      std::vector<std::string> endCalls = c.endCalls;
      endCalls.back() = saved;
      EXPECT_EQ(shell.calls, endCalls);
    }
    EXPECT_EQ(seen, *c.message != '\0');
    EXPECT_TRUE(console().keys.empty());
    ClearHotKeyProc();
  }
}

TEST_F(PrinterOutputTest, UserNameAsksForTheConnectionsObject) {
  struct Case {
    const char* name;
    uint8_t connection;
    std::string shellName;
    uint8_t answer;
    const char* userName;
    bool asked;
  };
  const Case cases[] = {
      {"a name", 7, "JANSEN", 0, "JANSEN", true},
      {"cut to 15", 7, "PIETERSEN-VAN-DER-BERG", 0, "PIETERSEN-VAN-D", true},
      {"48 characters without an end", 7, std::string(48, 'K'), 0, "KKKKKKKKKKKKKKK", true},
      {"connection 0 asks nothing", 0, "JANSEN", 0, "", false},
      {"refused", 7, "JANSEN", 0xFF, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingNetShell& shell = InstallRecordingShell();
    shell.name = c.shellName;
    shell.infoAnswer = c.answer;
    bool seen = false;
    if (c.answer != 0) LookFor("STATION INFO ERROR", &seen);
    EXPECT_EQ(UserName(c.connection), c.userName);
    EXPECT_EQ(seen, c.answer != 0);
    if (c.asked) {
      char request[32];
      std::snprintf(request, sizeof request, "E3 02 00 16 %02X room 02 01", c.connection);
      EXPECT_EQ(shell.calls, std::vector<std::string>{request});
    } else {
      EXPECT_TRUE(shell.calls.empty());
    }
    ClearHotKeyProc();
  }
}

TEST_F(PrinterOutputTest, ConnectionNumberAndUserNameThroughTheShell) {
  InstallDirectoryShell();
  uint8_t connection = ConnectionNumber();
  EXPECT_NE(connection, 0);
  std::string name = UserName(connection);
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), 15u);
  EXPECT_EQ(console().keysRead, 0);
}

}  // namespace
