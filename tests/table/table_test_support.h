#pragma once
// Shared pieces of the table tests: a console that answers every wait for a
// key (Enter unless the test queued keys) and keeps the text of the screen
// at each wait, a temporary drive C:, and fixture tables written by
// python3-dbf (tests/table/write_dbf.py).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <optional>

#include "support/fake_console.h"
#include "support/temp_drive.h"
#include "table/table.h"
#include "host/seam.h"

// Records what was on the screen each time the program waited for a key:
// frame characters and runs of blanks become one blank, so a word-wrapped
// message reads as one line.
class MessageConsole : public FakeConsole {
 public:
  host::KeyPress ReadKey() override;
  std::vector<std::string> messages;
};

// One field value for write_dbf.py.
struct FixtureValue {
  enum Kind { kText, kDate, kNull, kTrue, kFalse, kNumber } kind = kText;
  std::string text;  // CP437 bytes for C and M, YYYYMMDD for D, a number for N
  static FixtureValue Text(std::string t) { return {kText, std::move(t)}; }
  static FixtureValue Date(std::string d) { return {kDate, std::move(d)}; }
  static FixtureValue Null() { return {kNull, ""}; }
  static FixtureValue Logical(bool b) { return {b ? kTrue : kFalse, ""}; }
  static FixtureValue Number(std::string n) { return {kNumber, std::move(n)}; }
};

struct FixtureRecord {
  bool deleted = false;
  std::vector<FixtureValue> values;
};

// The Debian python3 that has the given module, or empty when none has it.
std::string PythonWith(const std::string& module);
// Runs a command, returning its standard output; status gets the exit code.
std::string RunCommand(const std::string& command, int* status);
// The host file of a table test script (tests/table/<name>).
std::string ScriptPath(const std::string& name);

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  MessageConsole& console() { return **console_; }
  const std::vector<std::string>& Messages() const { return (*console_)->messages; }
  // The messages shown so far, then forgets them.
  std::vector<std::string> TakeMessages();

  // Writes a table with python3-dbf at C:\<name> ("fields" in python3-dbf's
  // form). False when python3-dbf is missing.
  bool WritePythonTable(const std::string& name, const std::string& fields,
                        const std::vector<FixtureRecord>& records);

  TempDrive drive;
  Table table;

 private:
  std::optional<host::Scoped<MessageConsole>> console_;
};

// Skips the test when python3-dbf could not write its fixture.
#define WRITE_PYTHON_TABLE_OR_SKIP(...)                                                 \
  do {                                                                                  \
    if (!WritePythonTable(__VA_ARGS__)) GTEST_SKIP() << "python3-dbf is not installed"; \
  } while (0)
