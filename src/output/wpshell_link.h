#pragma once
// The link to WP-Shell: registration at start, switching to the shell, the
// shell's permission to end the program, and its clipboard. Without a
// resident shell every operation behaves as "not linked": GoToShell answers 1
// (carry on), ShellAllowsEnd true, clipboard writes and ShellTerminate do nothing.

#include <cstdint>
#include <string>

extern bool shellLinked;            // set once by LinkToShell
extern uint8_t shellProgramNumber;  // the number the shell gave at registration
extern uint8_t clipboardDataType;   // 3 card text, 1 while a file is sent

// Initialisation step: not linked, program number 0, data type 3.
void InitShellLink();

bool ShellPresent();
// Registers with the shell. Result: accepted; the number goes to shellProgramNumber.
bool RegisterWithShell();

// Registers and connects when the shell is resident; may consult the shell at
// once (and end the program when the user ended it there).
void LinkToShell();
// Hands control to the shell. Result: 2 the user ended the program there,
// 3 Escape, anything else carry on (1 when not linked).
int GoToShell();
// True when the program may end (always when not linked).
bool ShellAllowsEnd();
// When linked: ends the program at once with code 0, without its exit steps.
void ShellTerminate();

// Clipboard writes (only when linked; a refusal sounds the bell). Texts are
// cut to 255 characters.
void ClipboardReplace(const std::string& text);
void ClipboardAppend(const std::string& text);
// The text, then CR LF.
void ClipboardAppendLine(const std::string& text);
