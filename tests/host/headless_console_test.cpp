#include "host/headless_console.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/bios_keys.h"
#include "host/exit.h"
#include "host/trace.h"

namespace {

using host::HeadlessConsole;
using host::KeyPress;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t CodePoints(const std::string& utf8) {
  size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

void Write(host::Console& console, int column, int row, const std::string& cp437,
           uint8_t attr = 7) {
  for (size_t i = 0; i < cp437.size(); ++i) {
    console.Video()[(row - 1) * host::kScreenColumns + column - 1 + i] =
        host::Cell{static_cast<uint8_t>(cp437[i]), attr};
  }
}

// Installs a headless console with a script and puts the previous one back.
class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessConsole& Install(std::string_view script) {
    HeadlessConsole* console = host::InstallHeadlessConsole(script);
    EXPECT_NE(console, nullptr);
    return *console;
  }
  void TearDown() override { host::Install(std::unique_ptr<host::Console>()); }
};

TEST_F(HeadlessTest, SnapshotIs25LinesOf80GlyphsAndADashLine) {
  HeadlessConsole& console = Install("");
  Write(console, 1, 1, "\xC9\xCD\xBB be\x89indigd");
  Write(console, 75, 25,
        std::string("a\0b\xFF"
                    "z!",
                    6),
        0x70);
  std::vector<std::string> lines = Lines(host::ScreenSnapshot(console));
  ASSERT_EQ(lines.size(), 26u);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(CodePoints(lines[row]), 80u) << "row " << row + 1;
  EXPECT_EQ(lines[25], "----");
  EXPECT_EQ(lines[0].rfind("╔═╗ beëindigd ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[24].substr(74), "a b z!");  // 0 and 255 as plain blanks
  EXPECT_EQ(lines[12], std::string(80, ' '));
}

TEST_F(HeadlessTest, SnapshotShowsTheGlyphsOfTableText) {
  HeadlessConsole& console = Install("");
  Write(console, 1, 2, "a??b");
  console.Video()[host::kScreenColumns + 1].glyph = host::GlyphCode(U'\u00D8');
  console.Video()[host::kScreenColumns + 2].glyph = host::GlyphCode(U'\U0001D400');
  std::vector<std::string> lines = Lines(host::ScreenSnapshot(console));
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[1].substr(0, 9),
            "a\xC3\x98\xF0\x9D\x90\x80"
            "b ");
  EXPECT_EQ(CodePoints(lines[1]), 80u);
  EXPECT_EQ(host::ScreenRow(console, 2).substr(0, 4), "a??b");  // as CP437
}

TEST_F(HeadlessTest, ScreenRowGivesTheCp437Bytes) {
  HeadlessConsole& console = Install("");
  Write(console, 78, 3, std::string("\x89\x00\xFF", 3));
  EXPECT_EQ(host::ScreenRow(console, 3).substr(77), std::string("\x89\x00\xFF", 3));
  EXPECT_EQ(host::ScreenRow(console, 0), std::string(80, ' '));
}

TEST_F(HeadlessTest, KeysArriveInOrderAndSnapsShowTheScreenOfTheirMoment) {
  HeadlessConsole& console = Install("F5 Snap S-F7 Snap Snap \"\xC3\xAB\"");
  EXPECT_EQ(console.ReadKey(), host::ExtendedKey(63));
  Write(console, 1, 1, "na F5");
  EXPECT_EQ(console.ReadKey(), host::ExtendedKey(90));
  Write(console, 1, 1, "na S-F7");
  EXPECT_EQ(console.ReadKey(), (KeyPress{0x89, 0, 0, U'ë'}));
  std::vector<std::string> lines = Lines(console.SnapshotLog());
  ASSERT_EQ(lines.size(), 3 * 26u);
  EXPECT_EQ(lines[0].substr(0, 7), "na F5  ");
  EXPECT_EQ(lines[26].substr(0, 7), "na S-F7");
  EXPECT_EQ(lines[52].substr(0, 7), "na S-F7");
  EXPECT_EQ(console.KeysRead(), 3u);
}

TEST_F(HeadlessTest, TypedAheadKeysWaitOnceTheKeysBeforeThemAreRead) {
  HeadlessConsole& console = Install("+Esc A Snap +B +C D");
  EXPECT_TRUE(console.KeyWaiting());  // nothing before it
  EXPECT_TRUE(console.KeyWaiting());  // and looking does not take it
  EXPECT_EQ(console.ReadKey().ch, 27);
  EXPECT_FALSE(console.KeyWaiting());  // A comes only when asked for
  EXPECT_EQ(console.ReadKey().ch, 'A');
  EXPECT_TRUE(console.KeyWaiting());  // B, past the Snap
  EXPECT_EQ(console.ReadKey().ch, 'B');
  EXPECT_EQ(console.SnapshotLog().size(), host::ScreenSnapshot(console).size());
  EXPECT_TRUE(console.KeyWaiting());
  EXPECT_EQ(console.ReadKey().ch, 'C');
  EXPECT_FALSE(console.KeyWaiting());
  EXPECT_EQ(console.ReadKey().ch, 'D');
  EXPECT_FALSE(console.KeyWaiting());  // none left
}

TEST_F(HeadlessTest, RunningOutOfKeysTakesTheLastSnapshotAndEndsWithStatus3) {
  std::string path = ::testing::TempDir() + "headless_out_of_keys.txt";
  EXPECT_EXIT(
      {
        HeadlessConsole& console = Install("A Snap");
        if (!console.OpenScreenFile(path)) std::_Exit(1);
        Write(console, 1, 1, "voor A");
        console.ReadKey();
        Write(console, 1, 1, "na A  ");
        console.ReadKey();
        std::_Exit(0);  // not reached: the keys ran out
      },
      ::testing::ExitedWithCode(3), "");
  std::vector<std::string> lines = Lines(ReadFile(path));
  ASSERT_EQ(lines.size(), 2 * 26u);  // the Snap, and the one at the end
  EXPECT_EQ(lines[0].substr(0, 6), "na A  ");
  EXPECT_EQ(lines[25], "----");
  EXPECT_EQ(lines[51], "----");
}

TEST_F(HeadlessTest, EndOfProgramSnapshotIsWrittenOnce) {
  std::string path = ::testing::TempDir() + "headless_end.txt";
  HeadlessConsole& console = Install("");
  ASSERT_TRUE(console.OpenScreenFile(path));
  Write(console, 1, 1, "einde");
  console.Shutdown();
  console.Shutdown();
  std::vector<std::string> lines = Lines(ReadFile(path));
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0].substr(0, 5), "einde");
}

TEST_F(HeadlessTest, ScreenFileThatCannotBeCreated) {
  HeadlessConsole& console = Install("");
  EXPECT_FALSE(console.OpenScreenFile(::testing::TempDir() + "no/such/dir/screen.txt"));
}

TEST_F(HeadlessTest, SoundGoesOnlyToTheTrace) {
  std::string path = ::testing::TempDir() + "headless_trace.txt";
  HeadlessConsole& console = Install("");
  ASSERT_TRUE(host::OpenTrace(path));
  console.Tone(165, 70);
  console.Bell();
  console.Tone(100, 100);
  host::CloseTrace();
  EXPECT_EQ(ReadFile(path), "beep 165 70\nbell\nbeep 100 100\n");
}

TEST_F(HeadlessTest, MalformedScriptInstallsNothing) {
  HeadlessConsole& console = Install("F1");
  EXPECT_EQ(host::InstallHeadlessConsole("\"open"), nullptr);
  EXPECT_EQ(&host::TheConsole(), &console);
}

}  // namespace
