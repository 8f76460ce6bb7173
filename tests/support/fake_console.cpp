#include "support/fake_console.h"

#include "screen/keyboard.h"
#include "screen/screen.h"

void FakeConsole::PushText(const std::string& text) {
  for (char c : text) PushKey(static_cast<uint8_t>(c));
}

void FakeConsole::PushKeys(const std::string& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0' && i + 1 < keys.size())
      PushExt(static_cast<uint8_t>(keys[++i]));
    else
      PushKey(static_cast<uint8_t>(keys[i]));
  }
}

std::string FakeConsole::Text(int column, int row, int length) const {
  std::string text;
  const host::Cell* cells = Video();
  for (int i = (row - 1) * host::kScreenColumns + (column - 1);
       length-- > 0 && i < host::kScreenColumns * host::kScreenRows; ++i)
    text += static_cast<char>(cells[i].ch);
  return text;
}

std::string FakeConsole::RowTrimmed(int row) const {
  std::string text = Row(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void FakeConsole::Fill(uint8_t ch, uint8_t attr) {
  for (int i = 0; i < host::kScreenColumns * host::kScreenRows; ++i)
    Video()[i] = host::Cell{ch, attr};
}

host::KeyPress FakeConsole::ReadKey() {
  if (beforeRead) beforeRead(*this);
  if (keys.empty()) {
    ADD_FAILURE() << "the program waits for a key, but the test queued no more";
    throw OutOfKeys{};
  }
  host::KeyPress key = keys.front();
  keys.pop_front();
  ++keysRead;
  return key;
}

void FakeConsoleTest::SetUp() {
  console_.emplace();
  ResetScreen();
  InitKeyboard();
}

void FakeConsoleTest::TearDown() {
  ResetScreen();
  InitKeyboard();
  console_.reset();
}
