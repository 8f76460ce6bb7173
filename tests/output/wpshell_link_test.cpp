// The WP-Shell link against a scripted shell, and the environment's shell
// (clipboard file, menu command) against a scratch directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <optional>

#include "host/console.h"
#include "host/wpshell.h"
#include "output/wpshell_link.h"
#include "host/seam.h"

namespace {

// Counts bells and terminal hand-overs; has no keys.
class CountingConsole : public host::Console {
 public:
  bool KeyWaiting() override { return false; }
  host::KeyPress ReadKey() override { return {}; }
  void Bell() override { ++bells; }
  void Tone(int, int) override {}
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }
  void Shutdown() override {}
  int bells = 0, suspends = 0, resumes = 0;
};

// A shell whose answers the test sets and whose calls it records.
class ScriptedShell : public host::WpShell {
 public:
  bool present = true;
  host::ShellAnswer registerAnswer{0, 7};
  host::ShellAnswer connectAnswer{0, 0};
  uint8_t switchAnswer = 1;
  host::ShellAnswer allowEndAnswer{1, 0};
  uint8_t clipboardAh = 0;
  std::vector<std::string> calls;

  bool Present() override { return present; }
  host::ShellAnswer Register() override {
    calls.push_back("register");
    return registerAnswer;
  }
  host::ShellAnswer Connect(uint8_t n) override {
    calls.push_back("connect " + std::to_string(n));
    return connectAnswer;
  }
  uint8_t Switch(uint8_t n) override {
    calls.push_back("switch " + std::to_string(n));
    return switchAnswer;
  }
  host::ShellAnswer AllowEnd(uint8_t) override {
    calls.push_back("allow");
    return allowEndAnswer;
  }
  host::ShellAnswer ClipboardReplace(uint8_t, uint8_t type, const std::string& t) override {
    calls.push_back("replace " + std::to_string(type) + " [" + t + "]");
    return {clipboardAh, 0};
  }
  host::ShellAnswer ClipboardAppend(uint8_t, uint8_t type, const std::string& t) override {
    calls.push_back("append " + std::to_string(type) + " [" + t + "]");
    return {clipboardAh, 0};
  }
};

class WpShellLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console = &*consoleSeam.emplace();
    shell = &*shellSeam.emplace();
    InitShellLink();
  }
  void TearDown() override {
    shellSeam.reset();
    consoleSeam.reset();
    InitShellLink();
  }
  CountingConsole* console = nullptr;
  ScriptedShell* shell = nullptr;
  std::optional<host::Scoped<CountingConsole>> consoleSeam;
  std::optional<host::Scoped<ScriptedShell>> shellSeam;
};

TEST_F(WpShellLinkTest, UnlinkedCallsBehaveAsWithoutShell) {
  shell->present = false;
  LinkToShell();
  EXPECT_FALSE(shellLinked);
  EXPECT_EQ(GoToShell(), 1);
  EXPECT_TRUE(ShellAllowsEnd());
  ClipboardReplace("x");
  ClipboardAppendLine("y");
  ShellTerminate();  // returns: not linked
  EXPECT_TRUE(shell->calls.empty());
  EXPECT_EQ(console->bells, 0);
}

TEST_F(WpShellLinkTest, LinkRegistersAndConnectsWithTheProgramNumber) {
  LinkToShell();
  EXPECT_TRUE(shellLinked);
  EXPECT_EQ(shellProgramNumber, 7);
  EXPECT_EQ(shell->calls, (std::vector<std::string>{"register", "connect 7"}));
  shell->switchAnswer = 3;
  EXPECT_EQ(GoToShell(), 3);
  shell->allowEndAnswer = {0, 0};
  EXPECT_FALSE(ShellAllowsEnd());
}

TEST_F(WpShellLinkTest, RefusedRegistrationRingsAndRefusedConnectionIsSilent) {
  struct Case {
    host::ShellAnswer registerAnswer, connectAnswer;
    int bells;
  } cases[] = {
      {{1, 0}, {0, 0}, 1},
      {{0, 2}, {1, 0}, 0},
  };
  for (const Case& c : cases) {
    InitShellLink();
    console->bells = 0;
    shell->registerAnswer = c.registerAnswer;
    shell->connectAnswer = c.connectAnswer;
    LinkToShell();
    EXPECT_FALSE(shellLinked);
    EXPECT_EQ(console->bells, c.bells);
    EXPECT_EQ(GoToShell(), 1);
  }
}

TEST_F(WpShellLinkTest, ImmediateConsultationThatIsNotAnEndCarriesOn) {
  shell->connectAnswer = {0, 1};
  shell->switchAnswer = 3;
  LinkToShell();
  EXPECT_TRUE(shellLinked);
  EXPECT_EQ(shell->calls, (std::vector<std::string>{"register", "connect 7", "switch 7"}));
}

TEST_F(WpShellLinkTest, ImmediateConsultationEndingTheProgramEndsAtOnce) {
  shell->connectAnswer = {0, 1};
  shell->switchAnswer = 2;
  EXPECT_EXIT(LinkToShell(), ::testing::ExitedWithCode(0), "");
}

TEST_F(WpShellLinkTest, ImmediateEndRefusedByTheShellCarriesOn) {
  shell->connectAnswer = {0, 1};
  shell->switchAnswer = 2;
  shell->allowEndAnswer = {0, 0};
  LinkToShell();
  EXPECT_TRUE(shellLinked);
}

TEST_F(WpShellLinkTest, ClipboardWritesCarryTheDataTypeAndRingOnRefusal) {
  LinkToShell();
  shell->calls.clear();
  ClipboardReplace("");
  clipboardDataType = 1;
  ClipboardAppendLine("regel");
  clipboardDataType = 3;
  ClipboardAppend(std::string(300, 'a'));
  EXPECT_EQ(shell->calls,
            (std::vector<std::string>{"replace 3 []", "append 1 [regel]", "append 1 [\r\n]",
                                      "append 3 [" + std::string(255, 'a') + "]"}));
  EXPECT_EQ(console->bells, 0);
  shell->clipboardAh = 1;
  ClipboardAppendLine("x");
  EXPECT_EQ(console->bells, 2);
}

TEST_F(WpShellLinkTest, TerminateWhenLinkedEndsWithCodeZero) {
  LinkToShell();
  EXPECT_EXIT(ShellTerminate(), ::testing::ExitedWithCode(0), "");
}

// The environment's shell, in a scratch directory.
class EnvironmentShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("nolk_wpshell_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    console = &*consoleSeam.emplace();
  }
  void TearDown() override {
    unsetenv("NOLK_WPSHELL");
    unsetenv("NOLK_WPSHELL_MENU");
    consoleSeam.reset();
    std::filesystem::remove_all(dir);
  }
  std::string Clipboard() {
    std::ifstream in(dir / "PRIKBORD.TXT", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir;
  CountingConsole* console = nullptr;
  std::optional<host::Scoped<CountingConsole>> consoleSeam;
};

TEST_F(EnvironmentShellTest, AbsentUnlessTheVariableNamesADirectory) {
  unsetenv("NOLK_WPSHELL");
  EXPECT_FALSE(host::MakeEnvironmentWpShell()->Present());
  setenv("NOLK_WPSHELL", (dir / "missing").c_str(), 1);
  EXPECT_FALSE(host::MakeEnvironmentWpShell()->Present());
  setenv("NOLK_WPSHELL", dir.c_str(), 1);
  auto shell = host::MakeEnvironmentWpShell();
  EXPECT_TRUE(shell->Present());
  EXPECT_EQ(shell->Register().ah, 0);
  host::ShellAnswer connection = shell->Connect(1);
  EXPECT_EQ(connection.ah, 0);
  EXPECT_NE(connection.al, 1);
  EXPECT_NE(shell->AllowEnd(1).ah, 0);
}

TEST_F(EnvironmentShellTest, ClipboardFileHoldsExactlyWhatWasWritten) {
  setenv("NOLK_WPSHELL", dir.c_str(), 1);
  auto shell = host::MakeEnvironmentWpShell();
  EXPECT_EQ(shell->ClipboardAppend(1, 3, "Jansen\r\n").ah, 0);
  EXPECT_EQ(shell->ClipboardAppend(1, 3, "Caf\x82\r\n").ah, 0);
  EXPECT_EQ(Clipboard(), "Jansen\r\nCaf\x82\r\n");
  EXPECT_EQ(shell->ClipboardReplace(1, 3, "kort").ah, 0);
  EXPECT_EQ(Clipboard(), "kort");
  EXPECT_EQ(shell->ClipboardReplace(1, 3, "").ah, 0);
  EXPECT_EQ(Clipboard(), "");
}

TEST_F(EnvironmentShellTest, ClipboardInAReadOnlyPlaceIsRefused) {
  setenv("NOLK_WPSHELL", dir.c_str(), 1);
  auto shell = host::MakeEnvironmentWpShell();
  std::filesystem::create_directory(dir / "PRIKBORD.TXT");  // cannot be opened as a file
  EXPECT_NE(shell->ClipboardReplace(1, 3, "x").ah, 0);
  EXPECT_NE(shell->ClipboardAppend(1, 3, "x").ah, 0);
}

TEST_F(EnvironmentShellTest, SwitchRunsTheMenuWithTheTerminalHandedOver) {
  setenv("NOLK_WPSHELL", dir.c_str(), 1);
  struct Case {
    const char* menu;
    int answer;
    int handOvers;
  } cases[] = {
      {nullptr, 1, 0}, {"exit 2", 2, 1}, {"exit 3", 3, 1}, {"exit 0", 0, 1}, {"kill -9 $$", 1, 1},
  };
  for (const Case& c : cases) {
    if (c.menu)
      setenv("NOLK_WPSHELL_MENU", c.menu, 1);
    else
      unsetenv("NOLK_WPSHELL_MENU");
    console->suspends = console->resumes = 0;
    auto shell = host::MakeEnvironmentWpShell();
    EXPECT_EQ(shell->Switch(1), c.answer) << (c.menu ? c.menu : "no menu");
    EXPECT_EQ(console->suspends, c.handOvers);
    EXPECT_EQ(console->resumes, c.handOvers);
  }
}

}  // namespace
