#include "support/recording_console.h"

host::KeyPress RecordingConsole::ReadKey() {
  Shot shot;
  for (int row = 1; row <= host::kScreenRows; ++row) shot.rows.push_back(Row(row));
  for (int i = 0; i < host::kScreenColumns * host::kScreenRows; ++i)
    shot.attrs.push_back(Video()[i].attr);
  shot.column = CursorColumn();
  shot.row = CursorRow();
  shots.push_back(std::move(shot));
  if (keys.empty() && !answers.empty()) {
    keys.push_back(answers.front());
    answers.pop_front();
  }
  return FakeConsole::ReadKey();
}

bool RecordingConsole::Showed(const std::string& text) const {
  for (const Shot& shot : shots)
    for (const std::string& row : shot.rows)
      if (row.find(text) != std::string::npos) return true;
  return false;
}
