#pragma once
// The DOS command interpreter, run with the program's screen saved.

#include <string>

#include "host/console.h"

// Runs the interpreter named by COMSPEC until the user types EXIT. screen
// (80 x 25 cells, owned by the caller) holds the program's screen meanwhile.
// The header line reads "Typ EXIT om terug te keren naar " + programName +
// ".".
void DosShell(host::Cell* screen, const std::string& programName);
