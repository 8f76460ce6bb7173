#pragma once
// Card files for tests of the configuration reader and the program flow: a
// dBASE table written byte by byte (independently of the program's table
// code), configuration files, and a fixture with a fake console, a temporary
// drive C: and every module of the program in its start state.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/fake_console.h"
#include "support/temp_drive.h"

struct TestField {
  std::string name;
  char type;
  int width;
  int decimals = 0;
};

// One record: the deletion flag ("*" deleted) and the field texts, each
// padded (C, L, D) or right-aligned (N) to the field's width.
struct TestRecord {
  std::vector<std::string> values;
  bool deleted = false;
};

// The bytes of a dBASE III table without memo fields.
std::string DbfBytes(const std::vector<TestField>& fields, const std::vector<TestRecord>& records);

// Lines joined with CR LF (and one after the last).
std::string CrLfLines(const std::vector<std::string>& lines);

class CardFileTest : public FakeConsoleTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Host files relative to the drive's root (C:\).
  void WriteFile(const std::string& relative, const std::string& bytes) {
    drive_->WriteHostFile(relative, bytes);
  }
  void WriteLines(const std::string& relative, const std::vector<std::string>& lines) {
    WriteFile(relative, CrLfLines(lines));
  }
  std::string ReadFile(const std::string& relative) { return drive_->ReadHostFile(relative); }
  // Puts the host file's modification time back by seconds: a table
  // written so is no later than the index files built just before.
  void AgeFile(const std::string& relative, int seconds);
  bool FileThere(const std::string& relative) { return drive_->HostFileExists(relative); }
  TempDrive& drive() { return *drive_; }

  // Keys the user gives when the program waits for one (a test for a waiting
  // key, such as a cancel test in a long loop, does not see them).
  void AnswerKey(uint8_t ch) { answers_.push_back({ch, 0, 0}); }
  void AnswerExt(uint8_t ext) { answers_.push_back({0, ext, ext}); }
  void AnswerText(const std::string& text) {
    for (char c : text) AnswerKey(static_cast<uint8_t>(c));
  }
  size_t AnswersLeft() const { return answers_.size(); }

  // Called at each key read with its number (from 1), before the key is given.
  std::function<void(int)> onRead;

  // The texts of the rows shown at each key read, in order.
  std::vector<std::string> ScreensAtKeyReads() const { return screens_; }
  // Whether any screen at a key read showed text.
  bool ShownAtKeyRead(const std::string& text) const;

 private:
  std::unique_ptr<TempDrive> drive_;
  std::vector<std::string> screens_;
  std::deque<host::KeyPress> answers_;
};
