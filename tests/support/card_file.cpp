#include "support/card_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>

#include "cards/cards_module.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "dos/io_result.h"
#include "flow/current_card.h"
#include "flow/main_menu.h"
#include "index/index_file.h"
#include "output/wpshell_link.h"
#include "screen/line_editor.h"
#include "screen/menu_bar.h"
#include "screen/message_box.h"
#include "table/table.h"

namespace {

void PutLe(std::string& bytes, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Fit(const std::string& value, const TestField& field) {
  std::string text = value.substr(0, field.width);
  std::string pad(field.width - text.size(), ' ');
  return field.type == 'N' ? pad + text : text + pad;
}

// Every module back to its start: no table, no index, no configuration.
void ResetProgramState() {
  CloseTable(mainTable);
  CloseCurrentIndex();
  InitTables();
  InitCards();
  ResetConfiguration();
  ResetMainMenu();
  InitMenuBar();
  InitLineEditor();
  InitShellLink();
  ResetIoResult();
  ResetMessageBox();
  mainCursor.ClearKey();
  mainCursor.SetOk(true);
  indexChanged = false;
}

}  // namespace

std::string DbfBytes(const std::vector<TestField>& fields, const std::vector<TestRecord>& records) {
  int recordLength = 1;
  for (const TestField& f : fields) recordLength += f.width;
  int headerLength = 32 * (static_cast<int>(fields.size()) + 1) + 1;
  std::string bytes(32, '\0');
  bytes[0] = 0x03;
  PutLe(bytes, 4, static_cast<uint32_t>(records.size()), 4);
  PutLe(bytes, 8, static_cast<uint32_t>(headerLength), 2);
  PutLe(bytes, 10, static_cast<uint32_t>(recordLength), 2);
  for (const TestField& f : fields) {
    std::string descriptor(32, '\0');
    for (size_t i = 0; i < f.name.size() && i < 10; ++i) descriptor[i] = f.name[i];
    descriptor[11] = f.type;
    descriptor[16] = static_cast<char>(f.width);
    descriptor[17] = static_cast<char>(f.decimals);
    bytes += descriptor;
  }
  bytes += '\x0D';
  for (const TestRecord& r : records) {
    bytes += r.deleted ? '*' : ' ';
    for (size_t i = 0; i < fields.size(); ++i)
      bytes += Fit(i < r.values.size() ? r.values[i] : std::string(), fields[i]);
  }
  bytes += '\x1A';
  return bytes;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool CardFileTest::ShownAtKeyRead(const std::string& text) const {
  for (const std::string& screen : screens_) {
    if (screen.find(text) != std::string::npos) return true;
  }
  return false;
}

void CardFileTest::AgeFile(const std::string& relative, int seconds) {
  struct stat info;
  const std::string path = drive_->HostPath(relative);
  ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
  timespec times[2] = {info.st_atim, info.st_mtim};
  times[1].tv_sec -= seconds;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

void CardFileTest::SetUp() {
  FakeConsoleTest::SetUp();
  drive_ = std::make_unique<TempDrive>();
  ResetProgramState();
  console().beforeRead = [this](FakeConsole& c) {
    std::string screen;
    for (int row = 1; row <= host::kScreenRows; ++row) screen += c.Row(row) + "\n";
    screens_.push_back(screen);
    if (onRead) onRead(static_cast<int>(screens_.size()));
    if (c.keys.empty() && !answers_.empty()) {
      c.keys.push_back(answers_.front());
      answers_.pop_front();
    }
  };
}

void CardFileTest::TearDown() {
  ResetProgramState();
  drive_.reset();
  FakeConsoleTest::TearDown();
}
