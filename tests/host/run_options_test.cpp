#include "host/run_options.h"

#include <gtest/gtest.h>

#include <fstream>

#include "host/console.h"
#include "host/headless_console.h"
#include "host/trace.h"

namespace {

using host::RunOptions;

bool Parse(std::vector<const char*> args, RunOptions& options, std::string& error) {
  args.insert(args.begin(), "nolk");
  return host::ParseRunOptions(static_cast<int>(args.size()), args.data(), options, error);
}

struct Case {
  const char* label;
  std::vector<const char*> args;
  bool headless;
  std::string keys, keysFile, screen, trace, config;
  std::vector<std::string> arguments;
};

TEST(RunOptions, CommandLines) {
  const Case cases[] = {
      {"nothing: the terminal", {}, false, "", "", "", "", "", {}},
      {"a configuration", {"KAART"}, false, "", "", "", "", "KAART", {"KAART"}},
      {"keys, screen, trace",
       {"--keys", "F1 Esc", "--screen", "s.txt", "--trace", "t.txt", "DEMO"},
       true,
       "F1 Esc",
       "",
       "s.txt",
       "t.txt",
       "DEMO",
       {"DEMO"}},
      {"options with =", {"--keys-file=k.txt", "--trace=t"}, true, "", "k.txt", "", "t", "", {}},
      {"an empty key list is still headless", {"--keys", ""}, true, "", "", "", "", "", {}},
      {"a screen file alone is headless", {"--screen", "s"}, true, "", "", "s", "", "", {}},
      {"the program's own parameters are passed on",
       {"-x", "/M", "KAART", "ANDER", "-"},
       false,
       "",
       "",
       "",
       "",
       "KAART",
       {"-x", "/M", "KAART", "ANDER", "-"}},
      {"options after the configuration",
       {"KAART", "--keys", "Esc"},
       true,
       "Esc",
       "",
       "",
       "",
       "KAART",
       {"KAART"}},
  };
  for (const Case& c : cases) {
    RunOptions options;
    std::string error;
    ASSERT_TRUE(Parse(c.args, options, error)) << c.label << ": " << error;
    EXPECT_EQ(options.headless, c.headless) << c.label;
    EXPECT_EQ(options.keys, c.keys) << c.label;
    EXPECT_EQ(options.keysFile, c.keysFile) << c.label;
    EXPECT_EQ(options.screenFile, c.screen) << c.label;
    EXPECT_EQ(options.traceFile, c.trace) << c.label;
    EXPECT_EQ(options.config, c.config) << c.label;
    EXPECT_EQ(options.arguments, c.arguments) << c.label;
    EXPECT_FALSE(options.help || options.version) << c.label;
  }
}

TEST(RunOptions, HelpAndVersion) {
  RunOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--help"}, options, error));
  EXPECT_TRUE(options.help);
  ASSERT_TRUE(Parse({"--version"}, options, error));
  EXPECT_TRUE(options.version);
  EXPECT_EQ(host::VersionText(), std::string("nolk ") + NOLK_VERSION + "\n");
  for (const char* named : {"--keys-file", "--cp437", "--codepage", "man nolk"})
    EXPECT_NE(host::UsageText().find(named), std::string::npos) << named;
}

TEST(RunOptions, NewConfigTakesTheTableAsItsFirstArgument) {
  RunOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--new-config", "KLANT.DBF"}, options, error)) << error;
  EXPECT_TRUE(options.newConfig);
  EXPECT_EQ(options.arguments, std::vector<std::string>{"KLANT.DBF"});
  ASSERT_TRUE(Parse({"KLANT.DBF"}, options, error));
  EXPECT_FALSE(options.newConfig);
}

TEST(RunOptions, CodePageAndCp437AreCarried) {
  RunOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--new-config", "--cp437", "KLANT.DBF"}, options, error)) << error;
  EXPECT_TRUE(options.cp437);
  EXPECT_EQ(options.arguments, std::vector<std::string>{"KLANT.DBF"});
  ASSERT_TRUE(Parse({"--codepage", "1252", "KLANT.DBF"}, options, error)) << error;
  EXPECT_EQ(options.codePage, "1252");
  EXPECT_FALSE(options.cp437);
  ASSERT_TRUE(Parse({"KLANT.DBF", "--codepage=CP850"}, options, error)) << error;
  EXPECT_EQ(options.codePage, "CP850");
  EXPECT_EQ(options.arguments, std::vector<std::string>{"KLANT.DBF"});
}

TEST(RunOptions, FaultyCommandLines) {
  struct Case {
    std::vector<const char*> args;
    const char* named;  // what the message must name
  };
  const Case cases[] = {
      {{"--keys"}, "--keys"},
      {{"--screen"}, "--screen"},
      {{"KAART", "--trace"}, "--trace"},
      {{"--codepage"}, "--codepage"},
      {{"--keys", "F1", "--keys-file", "k.txt"}, "--keys-file"},
      {{"--new-config"}, "--new-config"},
      {{"--cp437", "KLANT.DBF"}, "--cp437"},
      // Unknown "--" options, wherever they stand.
      {{"--new-confg", "LEEG.DBF"}, "--new-confg"},
      {{"KAART", "--keys", "Esc", "--onbekend"}, "--onbekend"},
      {{"--keys=Esc", "--Keys", "F1"}, "--Keys"},
      {{"--", "KAART"}, "--"},
      {{"--help=ja"}, "--help=ja"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.args, options, error)) << c.named;
    EXPECT_NE(error.find(c.named), std::string::npos) << c.named << ": " << error;
  }
}

class StartConsoleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    host::CloseTrace();
    host::Install(std::unique_ptr<host::Console>());
  }
  std::string Temp(const std::string& name) { return ::testing::TempDir() + name; }
};

TEST_F(StartConsoleTest, KeyFileWithCommentsGivesAHeadlessConsole) {
  std::string keys = Temp("start_keys.txt");
  std::ofstream(keys) << "# proef\n+F5 Snap # snapshot\nEsc\n";
  RunOptions options;
  options.headless = true;
  options.keysFile = keys;
  options.screenFile = Temp("start_screen.txt");
  std::string error;
  ASSERT_TRUE(host::StartConsole(options, error)) << error;
  host::Console& console = host::TheConsole();
  ASSERT_NE(dynamic_cast<host::HeadlessConsole*>(&console), nullptr);
  EXPECT_TRUE(console.KeyWaiting());
  EXPECT_EQ(console.ReadKey().ext, 63);
  EXPECT_EQ(console.ReadKey().ch, 27);
}

TEST_F(StartConsoleTest, WhatCannotBeStartedIsSaidInDutch) {
  struct Case {
    const char* label;
    RunOptions options;
    const char* mentions;
  };
  RunOptions missingKeys;
  missingKeys.headless = true;
  missingKeys.keysFile = Temp("geen/toetsen.txt");
  RunOptions badScript;
  badScript.headless = badScript.keysGiven = true;
  badScript.keys = "F1 \"open";
  RunOptions badScreen;
  badScreen.headless = badScreen.keysGiven = true;
  badScreen.screenFile = Temp("geen/scherm.txt");
  RunOptions badTrace;
  badTrace.headless = badTrace.keysGiven = true;
  badTrace.traceFile = Temp("geen/spoor.txt");
  const Case cases[] = {
      {"missing key file", missingKeys, "geen/toetsen.txt"},
      {"unclosed quote", badScript, "aanhalingsteken"},
      {"screen file in a missing directory", badScreen, "geen/scherm.txt"},
      {"trace file in a missing directory", badTrace, "geen/spoor.txt"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(host::StartConsole(c.options, error)) << c.label;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.label << ": " << error;
  }
}

}  // namespace
