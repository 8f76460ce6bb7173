#pragma once
// An in-memory console for tests: keys come from a queue the test fills,
// tones and bells are recorded, and the screen cells can be read as text.
// FakeConsoleTest installs one (and resets the screen and keyboard layers)
// for each test and puts the previous console back afterwards.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>
#include <optional>

#include "host/console.h"
#include "host/seam.h"

class FakeConsole : public host::Console {
 public:
  struct Sound {
    int hz;
    int ms;
    bool operator==(const Sound&) const = default;
  };

  // Thrown by ReadKey when the queue is empty (after recording a test
  // failure), so that a dialog waiting for more keys ends the test.
  struct OutOfKeys {};

  // Queueing keys.
  void Push(host::KeyPress key) { keys.push_back(key); }
  // Each character of text as a plain key (CP437 bytes).
  void PushText(const std::string& text);
  // Keys written as the BIOS delivers them: each byte a plain key, except
  // that a 0 byte makes the next byte an extended code (see namespace key).
  void PushKeys(const std::string& keys);
  // A plain key by its character code (Enter 13, Escape 27, ...).
  void PushKey(uint8_t ch) { Push({ch, 0, 0}); }
  // An extended key by its BIOS code (F1 59, Up 72, ...).
  void PushExt(uint8_t ext) { Push({0, ext, ext}); }
  // A character from the numeric keypad with its scan code (keypad 8: 72).
  void PushKeypad(uint8_t ch, uint8_t scan) { Push({ch, 0, scan}); }

  // Reading the screen.
  host::Cell& At(int column, int row) {
    return Video()[(row - 1) * host::kScreenColumns + (column - 1)];
  }
  // length characters from (column, row) on, as CP437 bytes.
  std::string Text(int column, int row, int length) const;
  // The whole row, 80 characters.
  std::string Row(int row) const { return Text(1, row, host::kScreenColumns); }
  // The whole row with trailing blanks removed.
  std::string RowTrimmed(int row) const;
  uint8_t Attr(int column, int row) const {
    return Video()[(row - 1) * host::kScreenColumns + (column - 1)].attr;
  }
  // Fills every cell with ch in attr (a background to see what is restored).
  void Fill(uint8_t ch, uint8_t attr);

  // host::Console
  bool KeyWaiting() override { return !keys.empty(); }
  host::KeyPress ReadKey() override;
  void Bell() override { ++bells; }
  void Tone(int hz, int ms) override { tones.push_back({hz, ms}); }
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }
  void Shutdown() override { ++shutdowns; }

  // Runs at each ReadKey before the key is taken, to look at the screen
  // while the program waits.
  std::function<void(FakeConsole&)> beforeRead;

  std::deque<host::KeyPress> keys;
  std::vector<Sound> tones;
  int bells = 0;
  int keysRead = 0;
  int suspends = 0;
  int resumes = 0;
  int shutdowns = 0;
};

// Keys for PushKeys: "ABC" + key::Enter, key::F(7) + key::Esc, ...
namespace key {
inline const std::string Enter = "\r";
inline const std::string CtrlEnter = "\n";
inline const std::string Esc = "\x1B";
inline const std::string Tab = "\t";
inline const std::string Backspace = "\b";
inline const std::string CtrlBackspace = "\x7F";
inline std::string Ext(uint8_t code) { return std::string(1, '\0') + static_cast<char>(code); }
inline const std::string Home = Ext(71), Up = Ext(72), PgUp = Ext(73), Left = Ext(75),
                         Right = Ext(77), End = Ext(79), Down = Ext(80), PgDn = Ext(81),
                         Ins = Ext(82), Del = Ext(83), ShiftTab = Ext(15), CtrlLeft = Ext(115),
                         CtrlRight = Ext(116), CtrlEnd = Ext(117);
// F1-F10.
inline std::string F(int n) { return Ext(static_cast<uint8_t>(58 + n)); }
}  // namespace key

// A test fixture with a fresh FakeConsole and the screen and keyboard layers
// in their start state.
class FakeConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  FakeConsole& console() { return **console_; }

 private:
  std::optional<host::Scoped<FakeConsole>> console_;
};
