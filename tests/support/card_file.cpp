#include "support/card_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>

#include "../../tools/dbf_writer.h"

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
  std::vector<dbf_writer::Field> written;
  for (const TestField& f : fields) written.push_back({f.name, f.type, f.width, f.decimals});
  std::vector<std::string> rows;
  for (const TestRecord& r : records)
    rows.push_back(dbf_writer::Record(written, r.values, r.deleted, true));
  return dbf_writer::Table(dbf_writer::Header{}, written, rows);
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
