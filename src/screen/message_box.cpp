#include "screen/message_box.h"

#include <algorithm>

#include "host/console.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/text_output.h"
#include "screen/text_utils.h"
#include "screen/video.h"
#include "screen/window.h"

const std::string keyPrompt = std::string("Druk") + '\0' + "op" + '\0' + "een" + '\0' + "toets.";

std::string messageText;

namespace {

constexpr char kPlaceholder = '\xFF';
constexpr size_t kMaxMessage = 255;

Window box;
int boxColumn = 3;
int boxRow = 2;
// What the opening of the box changed and its closing puts back.
uint8_t openingAttribute = 7;
int openingColumn = 1;
int openingRow = 1;

// The path shortened to at most most characters from the left: its drive
// ("C:\"), "..." and the longest tail that begins at a "\" and fits; else
// "..." and such a tail; else "..." and the path's last characters.
std::string ShortPath(const std::string& path, size_t most) {
  if (path.size() <= most) return path;
  const size_t drive = path.size() > 3 && path[1] == ':' && path[2] == '\\' ? 3 : 0;
  for (const size_t kept : {drive, size_t{0}}) {
    for (size_t tail = path.find('\\', kept); tail != std::string::npos;
         tail = path.find('\\', tail + 1)) {
      if (kept + 3 + path.size() - tail <= most)
        return path.substr(0, kept) + "..." + path.substr(tail);
    }
  }
  if (most <= 3) return path.substr(path.size() - most);
  return "..." + path.substr(path.size() - (most - 3));
}

// Ends the box's hold on the screen: restores (or drops) what it covered
// and puts back the attribute and cursor of its opening.
void EndBox(bool restore) {
  if (!box.open) return;
  if (restore)
    CloseWindow(box);
  else
    DiscardWindow(box);
  FullTextWindow();
  currentAttribute = openingAttribute;
  host::TheConsole().SetCursorPosition(openingColumn, openingRow);
}

}  // namespace

std::string FitMessage(const std::string& text, size_t most) {
  if (text.size() <= most) return text;
  size_t begin = 0;
  size_t length = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end - at > length && text.find('\\', at) < end) {
      begin = at;
      length = end - at;
    }
    at = end + 1;
  }
  std::string fitted = text;
  if (length > 0) {
    const size_t excess = text.size() - most;
    fitted.replace(begin, length,
                   ShortPath(text.substr(begin, length), length > excess ? length - excess : 0));
  }
  if (fitted.size() > most) fitted.resize(most);
  return fitted;
}

void SetMessagePosition(int column, int row) {
  boxColumn = column;
  boxRow = row;
}

void OpenMessage() {
  if (box.open && box.saved) CloseStatus();

  host::Console& console = host::TheConsole();
  openingColumn = console.CursorColumn();
  openingRow = console.CursorRow();
  openingAttribute = currentAttribute;
  currentAttribute = messageColour;

  int column = boxColumn == 0 || boxRow == 0 ? openingColumn : boxColumn;
  int row = boxColumn == 0 || boxRow == 0 ? openingRow : boxRow;
  column = std::clamp(column, 1, host::kScreenColumns);
  row = std::clamp(row, 1, host::kScreenRows);
  if (column >= 65) column = 3;

  if (messageText.size() > kMaxMessage) messageText = FitMessage(messageText, kMaxMessage);
  int widest = 79 - column;
  int breaks = WordWrap(messageText, widest);

  // The box is cut at the bottom of the screen; the text output scrolls
  // inside it, so a message with too many lines shows its last ones.
  OpenWindow(column, row, column + widest - 1, row + breaks, box);
  SetTextWindow(column, row, column + widest, std::min(row + breaks, host::kScreenRows));
  TextWrite(messageText.substr(0, messageText.find(kPlaceholder)));
}

bool MessageOpen() { return box.open; }

void ShowStatus(const std::string& text) {
  messageText = text;
  OpenMessage();
}

void ShowProgress(const std::string& text, int n) {
  messageText = FitMessage(text, kMaxMessage - 1);
  messageText.append(static_cast<size_t>(std::max(n, 1)), kPlaceholder);
  OpenMessage();
}

void ShowMessageWait(const std::string& text) {
  messageText = text.empty() ? keyPrompt : text + " " + keyPrompt;
  OpenMessage();
  ReadKeyCode();
  CloseStatus();
}

bool ReadTwoWayAnswer(const TwoWayQuestion& question, bool answer, int column, int row) {
  host::Console& console = host::TheConsole();
  for (;;) {
    WriteAt(answer ? question.yes : question.no, column, row);
    console.SetCursorPosition(column, row);
    ReadKeyUpper();
    if (lastKey == 0) {
      switch (lastExtKey) {
        case kKeyUp:
        case kKeyLeft:
        case kKeyRight:
        case kKeyDown:
          answer = !answer;
          break;
        default:
          if (question.noExtKey != 0 && lastExtKey == question.noExtKey) return false;
          break;
      }
      continue;
    }
    switch (lastKey) {
      case kKeyEnter:
        return answer;
      case kKeySpace:
      case kKeyBackspace:
      case kKeyTab:
        answer = !answer;
        break;
      default:
        if (question.yesKeys.find(static_cast<char>(lastKey)) != std::string_view::npos)
          return true;
        if (question.noKeys.find(static_cast<char>(lastKey)) != std::string_view::npos)
          return false;
        break;
    }
  }
}

bool AskYesNo(const std::string& question) {
  CursorState shape;
  SaveCursor(shape);
  NormalCursor();
  messageText = (question.empty() ? std::string("Ja of Nee") : question) + " ? (J/N) " +
                std::string(3, kPlaceholder);
  OpenMessage();

  host::Console& console = host::TheConsole();
  int fieldColumn = console.CursorColumn();
  int fieldRow = console.CursorRow();
  bool answer =
      ReadTwoWayAnswer({"Ja ", "Nee", "J", "N\x1b", kKeyF1}, false, fieldColumn, fieldRow);
  RestoreCursor(shape);
  CloseStatus();
  return answer;
}

bool AskReplace(const std::string& name) {
  ConsoleBell();
  return AskYesNo(name + " vervangen");
}

void CloseStatus() { EndBox(true); }

void ReleaseStatus() { EndBox(false); }

void ResetMessageBox() {
  box.open = false;
  box.saved.reset();
  boxColumn = 3;
  boxRow = 2;
  messageText.clear();
  FullTextWindow();
}
