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
#include <optional>

#include "index/index_cursor.h"
#include "index/index_file.h"
#include "support/recording_console.h"
#include "support/temp_drive.h"
#include "host/seam.h"

using Entry = std::pair<std::string, int32_t>;
using Entries = std::vector<Entry>;

// Random keys of 1 to maxLength letters for records 1..count, with
// duplicates among the short ones.
Entries RandomEntries(unsigned seed, int count, int maxLength);
// Installs a key source that gives record n the key keys[n - 1], and no
// key after the last (InstallKeySource(nullptr) ends it).
void InstallKeys(std::vector<std::string> keys);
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

  RecordingConsole& console() { return **console_; }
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
  std::optional<host::Scoped<RecordingConsole>> console_;
};
