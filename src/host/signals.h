#pragma once
// Ctrl-Break checking and the fatal run-time errors of the machine underneath.

namespace host {

// Ctrl-Break checking: on means SIGINT and SIGQUIT act as the host defines
// them; off means both are ignored. BreakChecking() answers the current
// state; SetBreakChecking(true) puts back the handling that was in force
// when checking was switched off.
bool BreakChecking();
void SetBreakChecking(bool on);

// Turns the fatal faults of the process into run-time errors that end
// through the exit steps (host::RunTimeError): SIGFPE -> 200 (division by
// zero) or the floating-point codes 205..207, SIGSEGV/SIGBUS -> 204 (or 202
// on a stack overflow), SIGILL -> 204, out of memory in operator new -> 203, an exception nobody
// caught -> 201 for a range error, 203 for memory, else 217.
// The address is the faulting instruction's, counted from the start of the
// program, as two 16-bit halves. Also ignores SIGPIPE (a printer command
// that ends early must not end the program). Safe to call more than once.
void InstallFatalHandlers();

}  // namespace host
