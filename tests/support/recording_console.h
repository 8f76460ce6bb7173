#pragma once
// A console for tests that records the screen every time a key is read.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/fake_console.h"

// A FakeConsole that keeps the screen rows and the cursor of every moment a
// key is read (the moment a dialog or field waits for the user).
class RecordingConsole : public FakeConsole {
 public:
  struct Shot {
    std::vector<std::string> rows;  // rows 1..25 at index 0..24
    std::vector<uint8_t> attrs;     // cell (c, r) at (r - 1) * 80 + c - 1
    int column = 0;
    int row = 0;
    uint8_t Attr(int c, int r) const { return attrs.at((r - 1) * host::kScreenColumns + c - 1); }
  };
  host::KeyPress ReadKey() override;
  // Runs onChange (when set) after every write to the screen.
  void Changed() override {
    if (onChange) onChange();
  }
  // Whether some shot shows text on some row.
  bool Showed(const std::string& text) const;
  // A key the user types only when the program waits for one (a test for a
  // waiting key does not see it): the answer to a dialog.
  void Answer(uint8_t ch) { answers.push_back({ch, 0, 0}); }

  std::vector<Shot> shots;
  std::deque<host::KeyPress> answers;
  std::function<void()> onChange;
};
