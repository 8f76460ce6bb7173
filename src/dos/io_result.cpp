#include "dos/io_result.h"

#include "dos/error_text.h"
#include "host/console.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/message_box.h"
#include "screen/text_output.h"

uint8_t lastError = 0;
bool lastFailed = false;
bool showErrors = true;

namespace {

// Set while a code of the retry set is being shown (the question is due);
// then holds the user's answer, true = Opnieuw.
bool retryAnswer = false;

constexpr size_t kMaxText = 80;

}  // namespace

bool InRetrySet(uint8_t code) {
  return code == 128 || code == 141 || code == 142 || (code >= 150 && code <= 199);
}

bool CheckIoResult(uint8_t code, const std::string& text) {
  lastError = code;
  lastFailed = code != 0;
  if (code == 0) return true;
  std::string shown = FitMessage(text, kMaxText);
  messageText = shown.empty() ? std::string() : shown + ": ";
  if (InRetrySet(code)) retryAnswer = true;
  if (showErrors || retryAnswer) ShowError();
  bool carryOn = !retryAnswer;
  retryAnswer = false;
  return carryOn;
}

void ShowError() {
  if (lastError != 0) messageText += ErrorText(lastError);
  ConsoleBell();
  uint8_t savedColour = messageColour;
  messageColour = errorColour;
  if (retryAnswer) {
    retryAnswer = AskRetry();
  } else {
    std::string text = messageText;
    ShowMessageWait(text);
  }
  messageColour = savedColour;
  lastError = 0;
}

bool AskRetry() {
  CursorState shape;
  SaveCursor(shape);
  NormalCursor();
  // Every blank of the question is character 0, a blank the word wrap
  // never breaks at: the question and its answer letter stay on one line,
  // moved to the next one whole when they do not fit.
  if (!messageText.empty()) messageText += ' ';
  for (const char* piece : {"Opnieuw", "of", "Afbreken", "?", "(O/A)"}) {
    messageText += piece;
    messageText += '\0';
  }
  messageText += 'O';
  OpenMessage();

  host::Console& console = host::TheConsole();
  int answerColumn = console.CursorColumn() - 1;
  int answerRow = console.CursorRow();
  // "O" (or "R") retries, "A" gives up; first shown: "O".
  bool retry = ReadTwoWayAnswer({"O", "A", "OR", "A"}, true, answerColumn, answerRow);
  RestoreCursor(shape);
  CloseStatus();
  return retry;
}

void ResetIoResult() {
  lastError = 0;
  lastFailed = false;
  showErrors = true;
  retryAnswer = false;
}
