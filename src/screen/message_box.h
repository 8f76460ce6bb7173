#pragma once
// The single message box: status texts, progress counters, messages that wait
// for a key and Ja/Nee questions. Messages up to 255 characters are word
// wrapped to the room right of the box's column; character 0 shows as a blank
// that is never a break, character 255 is a placeholder for an answer or a
// counter. While the box is open the text output writes inside it.

#include <cstdint>
#include <string>
#include <string_view>

// The words "Druk", "op", "een", "toets." joined by character 0.
extern const std::string keyPrompt;

// The current message: the text of the box being shown, or being prepared by
// the file layer before it opens the box (OpenMessage).
extern std::string messageText;

// A message in at most most characters: text itself when it is no longer.
// A longer message keeps its words: the path it names (its longest word
// holding a "\") loses components from the left, behind its drive, until
// the message fits ("C:\...\KAART\KLANT.DEF"); only when that is not
// enough is the path cut further from the left, and a message still too
// long then cut at its end. Every cut of a message goes through here.
std::string FitMessage(const std::string& text, size_t most);

// Top-left corner of the following boxes (default 3, 2); 0 in either means
// at the cursor position.
void SetMessagePosition(int column, int row);

// Opens the box for messageText (closing an open box first, restoring its
// background), word wraps messageText in place and writes it up to its first
// placeholder; the cursor is left behind the written text.
void OpenMessage();
// True while the box is open (also when released).
bool MessageOpen();

// Opens the box with text and leaves it open.
void ShowStatus(const std::string& text);
// Opens the box for text plus n placeholder columns (one when n is 0) and
// writes text; the cursor stays behind it for the caller's counter.
void ShowProgress(const std::string& text, int n);
// The columns a counter of records or keys needs: a table holds at most
// 2147483647 records, so ten digits.
inline constexpr int kCounterDigits = 10;
// Shows text, a blank (when text is not empty) and the key prompt, waits for
// a key and closes the box.
void ShowMessageWait(const std::string& text);
// Asks question + " ? (J/N) " ("Ja of Nee ? (J/N) " for an empty question);
// Ja/Nee switch with Space, Backspace, Tab and the arrows, "J"/"N" answer,
// Enter takes the shown answer (first Nee), Escape and F1 answer Nee.
bool AskYesNo(const std::string& question);
// The two answers of a question in the box and the keys that give them.
struct TwoWayQuestion {
  const char* yes;           // the answer shown for yes ("Ja ")
  const char* no;            // and for no ("Nee"), as wide
  std::string_view yesKeys;  // keys that answer yes (upper case)
  std::string_view noKeys;   // keys that answer no (Escape among them where it does)
  uint8_t noExtKey = 0;      // an extended key that answers no, 0 for none
};
// Reads the answer to a question of the open box, first answer, shown at
// column, row (the cursor stands there): Space, Backspace, Tab and the arrows
// switch it, Enter takes the one shown, question's keys answer at once.
bool ReadTwoWayAnswer(const TwoWayQuestion& question, bool answer, int column, int row);
// The console bell, then AskYesNo(name + " vervangen").
bool AskReplace(const std::string& name);
// Closes the box, restoring what it covered (or clearing it when it was
// released), and puts back the attribute and cursor position of its opening.
void CloseStatus();
// Like CloseStatus, but the box stays visible.
void ReleaseStatus();

// Back to the start state: no box, position 3, 2, empty message.
void ResetMessageBox();
