#include "table_test_support.h"

#include <cstdio>
#include <fstream>

#include "dos/io_result.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/hex_text.h"

namespace {

bool IsFrame(uint8_t c) { return c >= 179 && c <= 218; }

}  // namespace

host::KeyPress MessageConsole::ReadKey() {
  std::string text;
  for (int i = 0; i < host::kScreenColumns * host::kScreenRows; ++i) {
    uint8_t c = Video()[i].ch;
    if (i % host::kScreenColumns == 0 || c == 0 || c == ' ' || IsFrame(c)) {
      if (!text.empty() && text.back() != ' ') text += ' ';
      if (c == 0 || c == ' ' || IsFrame(c)) continue;
    }
    text += char(c);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  messages.push_back(text);
  if (keys.empty()) return {13, 0, 28};
  return FakeConsole::ReadKey();
}

std::string RunCommand(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    *status = -1;
    return output;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int rc = pclose(pipe);
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return output;
}

std::string PythonWith(const std::string& module) {
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    int status = 0;
    RunCommand(std::string(python) + " -c 'import " + module + "' 2>/dev/null", &status);
    if (status == 0) return python;
  }
  return std::string();
}

std::string ScriptPath(const std::string& name) {
  return std::string(NOLK_SOURCE_DIR) + "/tests/table/" + name;
}

void TableTest::SetUp() {
  console_.emplace();
  ResetScreen();
  InitKeyboard();
  ResetIoResult();
  InitTables();
}

void TableTest::TearDown() {
  CloseTable(table);
  InitTables();
  ResetScreen();
  InitKeyboard();
  console_.reset();
}

std::vector<std::string> TableTest::TakeMessages() {
  std::vector<std::string> taken;
  taken.swap(console().messages);
  return taken;
}

bool TableTest::WritePythonTable(const std::string& name, const std::string& fields,
                                 const std::vector<FixtureRecord>& records) {
  std::string python = PythonWith("dbf");
  if (python.empty()) return false;
  std::string json =
      "{\"path\": \"" + drive.HostPath(name) + "\", \"fields\": \"" + fields + "\", \"records\": [";
  for (size_t r = 0; r < records.size(); ++r) {
    json += r ? ", " : "";
    json +=
        std::string("{\"deleted\": ") + (records[r].deleted ? "true" : "false") + ", \"values\": [";
    for (size_t v = 0; v < records[r].values.size(); ++v) {
      const FixtureValue& value = records[r].values[v];
      json += v ? ", " : "";
      switch (value.kind) {
        case FixtureValue::kText:
          json += "\"" + Hex(value.text) + "\"";
          break;
        case FixtureValue::kDate:
          json += "\"" + value.text + "\"";
          break;
        case FixtureValue::kNull:
          json += "null";
          break;
        case FixtureValue::kTrue:
          json += "true";
          break;
        case FixtureValue::kFalse:
          json += "false";
          break;
        case FixtureValue::kNumber:
          json += value.text;
          break;
      }
    }
    json += "]}";
  }
  json += "]}";
  std::string specPath = drive.HostPath("fixture.json");
  std::ofstream(specPath) << json;
  int status = 0;
  std::string output =
      RunCommand(python + " " + ScriptPath("write_dbf.py") + " " + specPath + " 2>&1", &status);
  EXPECT_EQ(status, 0) << output;
  std::remove(specPath.c_str());
  return true;
}
