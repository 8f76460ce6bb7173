#pragma once
// The one check every file operation of the program goes through, and the
// error state it keeps. An operation runs in a loop: do the DOS call, then
// CheckIoResult with its code and a text (prefix + path); repeat while the
// check answers false. Failures are shown in the message box in Dutch; for
// the codes of the retry set the user chooses "Opnieuw" or "Afbreken".

#include <cstdint>
#include <string>

// Code of the last operation that went through CheckIoResult; 0 again as soon
// as a message about it has been shown.
extern uint8_t lastError;
// The last operation that went through CheckIoResult failed and was not
// repeated to success.
extern bool lastFailed;
// When false, failures outside the retry set are not shown (callers switch it
// off around tests whose failure is expected).
extern bool showErrors;

// The codes for which the retry question is asked: 128 (locked region), 141
// and 142 (network file server), 150..199 (hardware errors up to the
// printer's 199). Asked even when showErrors is false.
bool InRetrySet(uint8_t code);

// Records code, shows the failure (text + ": " + the code's text), asks the
// retry question for the retry set. Answers true to carry on, false to
// repeat the operation (the user chose Opnieuw). text is fitted to 80
// characters by FitMessage: a long path gives way, not the words.
bool CheckIoResult(uint8_t code, const std::string& text);

// Shows the current message of the message box with the text of lastError
// appended, in the error colour, after the console bell: as the retry
// question when one is due, otherwise with the key prompt. lastError := 0.
void ShowError();

// The retry question on the current message: "Opnieuw of Afbreken ? (O/A)"
// with the answer "O" shown first. True = Opnieuw.
bool AskRetry();

// For tests and start-up: the error state to its initial values.
void ResetIoResult();
