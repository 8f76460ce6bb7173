#pragma once
// The Dutch text of every error code the program meets: DOS codes, codes of
// the run-time library, network file-server codes and the program's own.

#include <cstdint>
#include <string>

// The sentence for code; empty for 0; "Ongeldige opdracht." for every code
// without a text of its own.
std::string ErrorText(uint8_t code);

// Shows text (fitted to 80 characters by FitMessage), followed by ": " and
// the text of lastError when lastError is not 0 and text is not empty, and
// waits for a key (or asks the retry question when one is due).
void ReportError(const std::string& text);
