#pragma once
// The fixture of the file layer's tests: a console that notes what the
// message box says each time the program waits for a key, the screen and
// keyboard layers and the file layer's error state at their start, and a
// temporary host directory as drive C: with C:\DATA\KAART current.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <optional>

#include "dos/io_result.h"
#include "screen/keyboard.h"
#include "screen/message_box.h"
#include "screen/screen.h"
#include "support/fake_console.h"
#include "support/temp_drive.h"
#include "host/seam.h"

class RecordingConsole : public FakeConsole {
 public:
  struct Wait {
    std::string message;            // the message box text as shown, lines joined by blanks
    std::vector<std::string> rows;  // the screen rows, trailing blanks removed
    uint8_t textAttr;               // attribute of the character before the cursor
    uint8_t atCursor;               // character under the cursor
    int bells;                      // console bells sounded so far
    int cursorStart;                // the cursor shape: start and end scan line
    int cursorEnd;
  };

  host::KeyPress ReadKey() override {
    Wait wait{Shown(messageText), {}, 0, 0, bells, CursorStart(), CursorEnd()};
    for (int row = 1; row <= host::kScreenRows; ++row) wait.rows.push_back(RowTrimmed(row));
    int column = CursorColumn();
    int row = CursorRow();
    if (column > 1) wait.textAttr = Attr(column - 1, row);
    wait.atCursor = static_cast<uint8_t>(Text(column, row, 1)[0]);
    waits.push_back(wait);
    return FakeConsole::ReadKey();
  }

  // The message text as the user reads it: the line breaks of the word
  // wrap and the unbreakable blanks (character 0) as plain blanks.
  static std::string Shown(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        out += ' ';
        ++i;
      } else {
        out += text[i] == '\0' ? ' ' : text[i];
      }
    }
    return out;
  }

  std::vector<Wait> waits;
};

class DosTest : public ::testing::Test {
 protected:
  DosTest() : drive_("data/kaart") {}

  void SetUp() override {
    console_.emplace();
    ResetScreen();
    InitKeyboard();
    ResetIoResult();
  }
  void TearDown() override {
    ResetScreen();
    InitKeyboard();
    ResetIoResult();
    console_.reset();
  }

  RecordingConsole& console() { return **console_; }
  // The messages shown so far, one a key wait.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& wait : (*console_)->waits) out.push_back(wait.message);
    return out;
  }

  static std::string Prompt() { return "Druk op een toets."; }
  static std::string RetryQuestion() { return "Opnieuw of Afbreken ? (O/A) O"; }

  TempDrive drive_;

 private:
  std::optional<host::Scoped<RecordingConsole>> console_;
};
