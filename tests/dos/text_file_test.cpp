// Line files: reading lines with their ends, cuts and Ctrl-Z, writing with
// CR LF, the devices and the replace question.

#include "dos/text_file.h"

#include <cstdlib>

#include "dos_fixture.h"
#include "screen/key_codes.h"
#include "support/fault_fs.h"

namespace {

class TextFileTest : public DosTest {
 protected:
  std::vector<std::string> ReadLines(const std::string& name, bool trim = false) {
    TextFile file;
    std::vector<std::string> lines;
    EXPECT_TRUE(OpenTextFile(file, name));
    std::string line;
    while (ReadTextLine(file, line, trim)) lines.push_back(line);
    EXPECT_TRUE(CloseTextFile(file));
    return lines;
  }
};

TEST_F(TextFileTest, LinesAndTheirEnds) {
  const std::string longLine = std::string(255, 'a') + std::string(45, 'b');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"een\r\ntwee\r\n", {"een", "twee"}},
      {"een\r\ntwee", {"een", "twee"}},
      {"een\ntwee\n", {"een", "twee"}},
      {"een\rtwee", {"een", "twee"}},
      {"\r\n\r\nx", {"", "", "x"}},
      {"", {}},
      {"een\r\n\x1A"
       "rest\r\n",
       {"een"}},
      {"een\x1Atwee", {"een"}},
      {"\x1A", {}},
      {longLine + "\r\nnext", {std::string(255, 'a'), "next"}},
      {"tab\t \r\n", {"tab\t "}},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "T" + std::to_string(++n) + ".TXT";
    drive_.WriteHostFile("data/kaart/" + name, c.bytes);
    EXPECT_EQ(ReadLines(name), c.lines) << n;
  }
  EXPECT_TRUE(console().waits.empty());
}

TEST_F(TextFileTest, TrimRemovesBlanksAndControlsAtTheEnd) {
  drive_.WriteHostFile("data/kaart/trim.txt", "  veld \t\r\n");
  EXPECT_EQ(ReadLines("TRIM.TXT", true), (std::vector<std::string>{"  veld"}));
}

TEST_F(TextFileTest, LinesAcrossTheReadBuffer) {
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 2000; ++i) {
    expected.push_back("regel " + std::to_string(i));
    bytes += expected.back() + "\r\n";
  }
  drive_.WriteHostFile("data/kaart/many.txt", bytes);
  EXPECT_EQ(ReadLines("MANY.TXT"), expected);
}

TEST_F(TextFileTest, WritingLines) {
  TextFile file;
  ASSERT_TRUE(CreateTextFile(file, "out.txt"));
  EXPECT_TRUE(WriteText(file, "Naam: "));
  EXPECT_TRUE(WriteTextLine(file, "Jansen"));
  std::string big(5000, 'x');
  EXPECT_TRUE(WriteTextLine(file, big));
  EXPECT_TRUE(WriteText(file, "\x0C"));
  EXPECT_TRUE(CloseTextFile(file));
  EXPECT_EQ(drive_.ReadHostFile("data/kaart/OUT.TXT"), "Naam: Jansen\r\n" + big + "\r\n\x0C");
}

TEST_F(TextFileTest, MissingFile) {
  TextFile file;
  console().PushKey(kKeyEnter);
  EXPECT_FALSE(OpenTextFile(file, "C:\\KAART.CFG"));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"C:\\KAART.CFG: Bestand niet gevonden. " + Prompt()}));
  std::string line;
  console().PushKey(kKeyEnter);
  EXPECT_FALSE(ReadTextLine(file, line, false));
  EXPECT_EQ(Messages().back(), "C:\\KAART.CFG: Bestand niet open. " + Prompt());
}

TEST_F(TextFileTest, ReadFailureAsksAndCarriesOn) {
  drive_.WriteHostFile("data/kaart/net.cfg", "een\r\ntwee\r\n");
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  TextFile file;
  ASSERT_TRUE(OpenTextFile(file, "NET.CFG"));
  faults.Fail(FsOp::kRead, "NET.CFG", 152);
  console().PushKey(kKeyEnter);  // Opnieuw
  std::string line;
  EXPECT_TRUE(ReadTextLine(file, line, false));
  EXPECT_EQ(line, "een");
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"NET.CFG: Schijf niet gereed. " + RetryQuestion()}));
  CloseTextFile(file);

  // Giving up ends the file with the failure; the program goes on.
  ASSERT_TRUE(OpenTextFile(file, "NET.CFG"));
  faults.Fail(FsOp::kRead, "NET.CFG", 152);
  console().PushKey('A');
  EXPECT_FALSE(ReadTextLine(file, line, false));
  EXPECT_TRUE(lastFailed);
  EXPECT_FALSE(ReadTextLine(file, line, false));
  CloseTextFile(file);
}

TEST_F(TextFileTest, WriteFailureIsShownOnceAtTheFlush) {
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  TextFile file;
  ASSERT_TRUE(CreateTextFile(file, "VOL.TXT"));
  faults.Fail(FsOp::kWrite, "VOL.TXT", 101, kAlways);
  EXPECT_TRUE(WriteTextLine(file, "buffered"));
  console().PushKey(kKeyEnter);
  EXPECT_FALSE(CloseTextFile(file));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"VOL.TXT: Fout bij schrijven naar schijf. " + Prompt()}));
  EXPECT_TRUE(lastFailed);
}

TEST_F(TextFileTest, DevicesOpenWithoutAQuestion) {
  std::string printer = drive_.HostPath("lpt1.out");
  ::setenv("NOLK_LPT1", printer.c_str(), 1);
  drive_.WriteHostFile("data/kaart/LPT1", "");  // never looked at
  TextFile file;
  ASSERT_TRUE(CreateTextFileConfirm(file, "lpt1"));
  EXPECT_TRUE(WriteTextLine(file, "kaart"));
  EXPECT_TRUE(CloseTextFile(file));
  ::unsetenv("NOLK_LPT1");
  EXPECT_EQ(drive_.ReadHostFile("lpt1.out"), "kaart\r\n");
  ASSERT_TRUE(CreateTextFileConfirm(file, "NUL"));
  EXPECT_TRUE(CloseTextFile(file));
  EXPECT_TRUE(console().waits.empty());
}

TEST_F(TextFileTest, DeviceOutputIsWrittenAtEveryWriteAndAFailureAtOnce) {
  std::string printer = drive_.HostPath("lpt2.out");
  ::setenv("NOLK_LPT2", printer.c_str(), 1);
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  TextFile file;
  ASSERT_TRUE(CreateTextFile(file, "LPT2"));
  EXPECT_TRUE(WriteText(file, "een"));
  EXPECT_EQ(faults.Calls(FsOp::kWrite, "LPT2"), 1);
  EXPECT_EQ(drive_.ReadHostFile("lpt2.out"), "een");
  faults.Fail(FsOp::kWrite, "LPT2", 160);
  console().PushKey('A');  // Afbreken
  EXPECT_FALSE(WriteTextLine(file, "twee"));
  EXPECT_TRUE(lastFailed);
  EXPECT_TRUE(WriteText(file, "drie"));
  EXPECT_TRUE(CloseTextFile(file));
  ::unsetenv("NOLK_LPT2");
  EXPECT_EQ(drive_.ReadHostFile("lpt2.out"), "eendrie");
}

TEST_F(TextFileTest, FilesAreReplacedOnlyAfterJa) {
  drive_.WriteHostFile("data/kaart/lpt1.txt", "oud");
  TextFile file;
  console().PushKey('N');
  EXPECT_FALSE(CreateTextFileConfirm(file, "LPT1.TXT"));
  EXPECT_FALSE(lastFailed);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"LPT1.TXT vervangen ? (J/N) \xFF\xFF\xFF"}));
  EXPECT_EQ(drive_.ReadHostFile("data/kaart/lpt1.txt"), "oud");
  console().PushKey('J');
  ASSERT_TRUE(CreateTextFileConfirm(file, "LPT1.TXT"));
  WriteText(file, "nieuw");
  CloseTextFile(file);
  EXPECT_EQ(drive_.ReadHostFile("data/kaart/lpt1.txt"), "nieuw");
}

}  // namespace
