#pragma once
// Ctrl-Break checking is off while the program runs and back to its former
// state when it ends.

// Keeps the current state, switches checking off and adds the exit step
// that puts it back.
void InitBreakGuard();
