#pragma once
// Operations on files by name: existence, deletion, and the printer test.

#include <string>

// Whether a normal file (attribute 0) of that name exists. Only retry-set
// failures (for example "Schijf niet gereed.") are shown. An empty name is
// false.
bool FileExists(const std::string& name);

// Deletes the file; message "Verwijder " + name on failure.
bool DeleteFile(const std::string& name);

// Whether printer port n (1..9) is ready: lastError 0 when it is, else 199
// ("Printer niet gereed."); lastFailed follows. Shows nothing.
bool PrinterReady(int n);
