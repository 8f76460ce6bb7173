#pragma once
// The DOS layer's initialisation step: the error state to its start values,
// the message position to column 3, row 2, and the exit step that reports a
// fatal run-time error ("Programma beëindigd. [" segment ":" offset "] "
// and the error's text). Runs right after the screen layer's step.

void InitDosLayer();

// The exit step itself (installed by InitDosLayer).
void ReportRunTimeError();
