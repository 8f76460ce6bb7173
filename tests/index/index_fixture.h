#pragma once
// Shared set-up of the index tests: a temporary drive C:, a console that
// records the screen at every key read, the page cache in its start state,
// and small readers of index files that follow the on-disk layout directly.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "index/index_file.h"
#include "support/fake_console.h"
#include "support/temp_drive.h"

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

using Entry = std::pair<std::string, int32_t>;
using Entries = std::vector<Entry>;

// Random keys of 1 to maxLength letters for records 1..count, with
// duplicates among the short ones.
Entries RandomEntries(unsigned seed, int count, int maxLength);
// Where two files first differ ("" when they are the same), so that a
// failure names a place instead of printing whole files.
std::string FirstDifference(const std::string& a, const std::string& b);

// One page as the file holds it, read by offsets.
struct DiskPage {
  int count = 0;
  int32_t leftmost = 0;
  std::vector<int32_t> records, children;
  std::vector<std::string> keys;
};

class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  RecordingConsole& console() { return *console_; }
  static std::string DosPath(const std::string& name) { return "C:\\" + name; }

  // Makes name with the entries added in the given order, closes it and
  // opens it again into index.
  void MakeWithEntries(IndexFile& index, const std::string& name, int keyLength,
                       const Entries& entries);
  // Every entry from the smallest on (NextKey), or from the greatest on.
  static Entries WalkForward(IndexFile& index);
  static Entries WalkBackward(IndexFile& index);

  std::string FileBytes(const std::string& name) const { return drive_.ReadHostFile(name); }
  static int32_t Int32At(const std::string& bytes, size_t offset);
  static DiskPage PageAt(const std::string& bytes, int keyLength, int32_t page);

  TempDrive drive_;

 private:
  RecordingConsole* console_ = nullptr;
  std::unique_ptr<host::Console> previous_;
};
