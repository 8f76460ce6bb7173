#include "screen/line_editor.h"

#include <algorithm>
#include <cstdlib>

#include "host/console.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/key_codes.h"
#include "screen/text_output.h"
#include "screen/video.h"

std::string editText;
int editPos = 1;
bool insertMode = true;
bool fieldChanged = false;
bool fieldFull = false;
bool replaceOnFirstKey = false;

namespace {

KeyProcedure editHook;

enum class Outcome { Editing, Accepted, Cancelled };

// The character at a 1-based position; positions past the end count as blank.
char At(int position) {
  return position >= 1 && position <= static_cast<int>(editText.size()) ? editText[position - 1]
                                                                        : ' ';
}

bool WordStartAt(int position) { return At(position - 1) == ' ' && At(position) != ' '; }

void DrawField(int column, int row, int width) {
  WriteTableText(editText + std::string(static_cast<size_t>(width) - editText.size(), ' '),
                 entryCodePage, column, row);
  int x = column + editPos - 1;
  if (x > host::kScreenColumns)
    host::TheConsole().SetCursorPosition(x - host::kScreenColumns,
                                         std::min(row + 1, host::kScreenRows));
  else
    host::TheConsole().SetCursorPosition(x, row);
}

// Ctrl-Backspace: on a blank, the run of blanks from the cursor on goes (the
// cursor first moves back so that one blank stays before it); in a word, the
// word and the blank after it go.
void DeleteWord() {
  int length = static_cast<int>(editText.size());
  if (editPos <= length && At(editPos) == ' ') {
    while (editPos > 2 && At(editPos - 1) == ' ' && At(editPos - 2) == ' ') --editPos;
    int end = editPos;
    while (end <= length && At(end) == ' ') ++end;
    editText.erase(static_cast<size_t>(editPos - 1), static_cast<size_t>(end - editPos));
    return;
  }
  while (editPos > 1 && At(editPos - 1) != ' ') --editPos;
  int end = editPos;
  while (end <= length && At(end) != ' ') ++end;
  if (end <= length) ++end;  // the blank after the word
  editText.erase(static_cast<size_t>(editPos - 1), static_cast<size_t>(end - editPos));
}

void TypeCharacter(char c, int width) {
  if (replaceOnFirstKey) {
    editText.assign(1, c);
  } else {
    if (fieldFull) ConsoleBell();
    size_t at = static_cast<size_t>(editPos - 1);
    if (insertMode)
      editText.insert(at, 1, c);
    else if (at >= editText.size())
      editText.push_back(c);
    else
      editText[at] = c;
    if (editText.size() > static_cast<size_t>(width)) editText.resize(static_cast<size_t>(width));
  }
  ++editPos;
}

Outcome PlainKey(int width) {
  if (cancelKeys[lastKey] || acceptKeys[lastKey]) return Outcome::Editing;
  if (lastKey == 0) {
    replaceOnFirstKey = false;
    if (acceptExtKeys[lastExtKey]) return Outcome::Accepted;
    if (cancelExtKeys[lastExtKey]) return Outcome::Cancelled;
  } else if (lastKey == kKeyBackspace) {
    if (editPos > 1) editText.erase(static_cast<size_t>(--editPos - 1), 1);
  } else if (lastKey == kKeyCtrlBackspace) {
    DeleteWord();
  } else if (rejectedKeys[lastKey]) {
    Beep(165, 70);
  } else {
    TypeCharacter(static_cast<char>(lastKey), width);
  }
  return Outcome::Editing;
}

Outcome ExtendedKey() {
  if (cancelExtKeys[lastExtKey] || acceptExtKeys[lastExtKey]) return Outcome::Editing;
  int length = static_cast<int>(editText.size());
  switch (lastExtKey) {
    case 0:
    case kKeyConsumed:
      replaceOnFirstKey = false;
      if (acceptKeys[lastKey]) return Outcome::Accepted;
      if (cancelKeys[lastKey]) return Outcome::Cancelled;
      break;
    case kKeyRight:
      editPos = std::min(editPos + 1, length + 1);
      break;
    case kKeyLeft:
      editPos = std::max(editPos - 1, 1);
      break;
    case kKeyHome:
      editPos = 1;
      break;
    case kKeyEnd:
      editPos = length + 1;
      break;
    case kKeyCtrlLeft:
      if (editPos > 1) --editPos;
      while (editPos > 1 && !WordStartAt(editPos)) --editPos;
      break;
    case kKeyCtrlRight:
      if (editPos <= length) ++editPos;
      while (editPos <= length && !WordStartAt(editPos)) ++editPos;
      break;
    case kKeyCtrlEnd:
      if (editPos <= length) editText.erase(static_cast<size_t>(editPos - 1));
      break;
    case kKeyIns:
      insertMode = !insertMode;
      break;
    case kKeyDel:
      if (editPos <= length) editText.erase(static_cast<size_t>(editPos - 1), 1);
      break;
    default:
      Beep(210, 45);
  }
  return Outcome::Editing;
}

}  // namespace

void SetEditHook(KeyProcedure hook) { editHook = std::move(hook); }
void ClearEditHook() { editHook = nullptr; }

std::string EditLine(const std::string& proposal, int column, int row, int width) {
  CursorState shape;
  SaveCursor(shape);
  PushFieldColour();
  HideCursor();
  column = std::clamp(column, 1, host::kScreenColumns);
  row = std::clamp(row, 1, host::kScreenRows);
  fieldChanged = false;

  replaceOnFirstKey = width > 0;
  width = std::min(std::abs(width), 80);
  const std::string proposed = proposal.substr(0, static_cast<size_t>(width));
  editText = proposed;
  editPos = 1;

  Outcome outcome = Outcome::Editing;
  while (outcome == Outcome::Editing) {
    if (editHook) {
      KeyProcedure hook = editHook;  // the hook may replace itself
      hook();
    }
    if (editText.size() > static_cast<size_t>(width)) editText.resize(static_cast<size_t>(width));
    int length = static_cast<int>(editText.size());
    // The hook may have moved the cursor or shortened the text: the cursor
    // stays within the text and the place behind it.
    editPos = std::clamp(editPos, 1, length + 1);
    fieldFull = editPos > width || (length >= width && insertMode);
    if (editPos > width) editPos = std::max(width, 1);
    DrawField(column, row, width);
    if (insertMode)
      NormalCursor();
    else
      BlockCursor();

    ReadKeyCode();
    HideCursor();
    outcome = PlainKey(width);
    if (outcome == Outcome::Editing) outcome = ExtendedKey();
  }

  if (outcome == Outcome::Cancelled) editText = proposed;
  DrawField(column, row, width);
  fieldChanged = editText != proposed;
  RestoreCursor(shape);
  PopColour();
  return editText;
}

void InitLineEditor() {
  editText.clear();
  editPos = 1;
  insertMode = true;
  fieldChanged = false;
  fieldFull = false;
  replaceOnFirstKey = false;
  editHook = nullptr;
}
