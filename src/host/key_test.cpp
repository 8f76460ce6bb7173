#include "host/key_test.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "host/console.h"
#include "host/exit.h"
#include "host/key_script.h"
#include "host/run_options.h"

namespace host {
namespace {

constexpr uint8_t kTitle = 0x70;  // black on light grey
constexpr uint8_t kFrame = 0x0A;  // light green
constexpr uint8_t kText = 0x07;
constexpr uint8_t kHigh = 0x0F;
constexpr uint8_t kBlink = 0x8E;  // blinking yellow
constexpr int kKeyRow = 14;
constexpr int kHistoryTop = 16;
constexpr int kHistoryRows = 8;

void Put(int column, int row, const std::string& text, uint8_t attr) {
  Cell* cells = TheConsole().Video();
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) <= kScreenColumns; ++i) {
    Cell& cell = cells[(row - 1) * kScreenColumns + column - 1 + static_cast<int>(i)];
    cell.ch = static_cast<uint8_t>(text[i]);
    cell.attr = attr;
  }
  TheConsole().Changed();
}

void Fill(int row, uint8_t attr) { Put(1, row, std::string(kScreenColumns, ' '), attr); }

void DrawSamples() {
  for (int row = 1; row <= kScreenRows; ++row) Fill(row, kText);
  Fill(1, kTitle);
  Put(2, 1, "Nolk toetsentest", kTitle);
  Put(48, 1, "Esc be\x89indigt de toetsentest", kTitle);

  // A double frame around the samples, a single one inside it.
  Put(3, 3, "\xC9" + std::string(74, '\xCD') + "\xBB", kFrame);
  for (int row = 4; row <= 10; ++row) {
    Put(3, row, "\xBA", kFrame);
    Put(78, row, "\xBA", kFrame);
  }
  Put(3, 11, "\xC8" + std::string(74, '\xCD') + "\xBC", kFrame);
  Put(5, 4,
      "Kaders: \xDA\xC4\xC2\xC4\xBF \xC9\xCD\xCB\xCD\xBB \xB3 \xBA \xC0\xC4\xC1\xC4\xD9 "
      "\xC8\xCD\xCA\xCD\xBC  \xB0\xB1\xB2\xDB \x18\x19\x1A\x1B \x01\x02\x03",
      kHigh);
  Put(5, 5, "Voorgrond:", kText);
  for (int colour = 0; colour < 16; ++colour) {
    Put(17 + colour * 3, 5, std::string(1, "0123456789ABCDEF"[colour]) + "\xDB",
        static_cast<uint8_t>(colour));
  }
  Put(5, 6, "Achtergrond:", kText);
  for (int colour = 0; colour < 8; ++colour) {
    Put(17 + colour * 3, 6, std::string(1, static_cast<char>('0' + colour)) + " ",
        static_cast<uint8_t>(colour << 4 | 0x0F));
  }
  Put(5, 7, "Knipperend:", kText);
  Put(17, 7, "Let op!", kBlink);
  Put(5, 8, "Tekst:", kText);
  Put(17, 8, "\x82\x82n co\x94rdinaat, be\x89indigd, ge\x8Bnd, \x9A, \xE1 en \xF8", kHigh);
  Put(5, 9, "Onzichtbaar:", kText);
  Put(17, 9, std::string("[\x00\xFF]", 4), kText);
  Put(2, 13, "Druk op toetsen; elke toets verschijnt hieronder met zijn BIOS-codes.", kText);
  Put(2, 24, "Ctrl+Z geeft de terminal even terug.", kText);
}

std::string Describe(const KeyPress& key, int number) {
  char line[96];
  std::snprintf(line, sizeof line, "Toets %3d: ch=%3d ext=%3d scan=%3d teken=", number, key.ch,
                key.ext, key.scan);
  std::string text = line;
  text += key.ch != 0 ? static_cast<char>(key.ch) : ' ';
  std::string name = KeyName(key);
  if (!name.empty()) text += " naam=" + name;
  return text;
}

void ShowKey(const KeyPress& key, int number) {
  Cell* cells = TheConsole().Video();
  // The history moves down one row; the newest key stands on top.
  for (int row = kHistoryTop + kHistoryRows - 1; row > kHistoryTop; --row) {
    for (int c = 0; c < kScreenColumns; ++c) {
      cells[(row - 1) * kScreenColumns + c] = cells[(row - 2) * kScreenColumns + c];
    }
  }
  Fill(kHistoryTop, kText);
  Fill(kKeyRow, kText);
  std::string text = Describe(key, number);
  Put(2, kKeyRow, text, kHigh);
  Put(2, kHistoryTop, text, kText);
}

// Ctrl+Z hands the terminal back, as before a command interpreter, until
// Enter is pressed there.
void HandOver() {
  TheConsole().Suspend();
  std::fputs("Nolk toetsentest: de terminal is terug. Druk op Enter om verder te gaan.\n", stdout);
  std::fflush(stdout);
  int c;
  while ((c = std::getchar()) != EOF && c != '\n') {
  }
  TheConsole().Resume();
}

}  // namespace

void RunKeyTest() {
  Console& console = TheConsole();
  DrawSamples();
  console.SetCursorShape(6, 7);
  console.SetCursorPosition(2, kKeyRow);
  long waits = 0;
  for (int number = 1;; ++number) {
    // Counts while nothing is waiting, for at most a tenth of a second; then
    // simply waits for the key.
    for (int i = 0; i < 20 && !console.KeyWaiting(); ++i) {
      ++waits;
      Put(2, 25, "Wachttellingen: " + std::to_string(waits), kText);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    KeyPress key = console.ReadKey();
    ShowKey(key, number);
    if (key.ch == 27) return;
    if (key.ch == 26) HandOver();
  }
}

void KeyTestMain(int argc, char** argv) {
  RunOptions options;
  std::string error;
  if (!ParseRunOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "nolk: %s\n%s", error.c_str(), UsageText().c_str());
    std::exit(2);
  }
  if (options.help || options.version) {
    std::fputs(options.help ? UsageText().c_str() : VersionText().c_str(), stdout);
    std::exit(0);
  }
  if (!StartConsole(options, error)) {
    std::fprintf(stderr, "nolk: %s\n", error.c_str());
    std::exit(2);
  }
  RunKeyTest();
  ExitProgram(0);
}

}  // namespace host
