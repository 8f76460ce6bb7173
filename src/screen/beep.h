#pragma once
// Beeps of fixed pitch and length, scaled by two configurable percentages.

extern int beepLengthPercent;  // default 100
extern int beepPitchPercent;   // default 100

// A tone of trunc(hz * beepPitchPercent / 100) Hz for
// trunc(ms * beepLengthPercent / 100) ms (negative results count as 0).
void Beep(int hz, int ms);
