#pragma once
// The signals of the process, all in this one place: Ctrl-Break checking,
// the fatal run-time errors of the machine underneath, and the restore steps
// that put the machine around the program back as it was found however the
// process ends. The handlers run on the one alternate signal stack set here.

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

// A step that puts back what the program changed of the machine around it
// (the terminal's modes), for the ends that skip the exit steps: a signal
// that ends the process, and ImmediateExit. It may run inside a signal
// handler, so it makes async-signal-safe calls only.
using RestoreStep = void (*)();
inline constexpr int kMaxRestoreSteps = 8;

// Adds a step (false when kMaxRestoreSteps are held already). From then on
// SIGHUP, SIGTERM, SIGABRT and the faults (SIGFPE, SIGSEGV, SIGBUS, SIGILL)
// run the steps before they take the course they had: a fault that
// InstallFatalHandlers turns into a run-time error does so, any other
// signal then ends the process as it would have without the step. A signal
// ignored when the first step is added stays ignored.
bool AddRestoreStep(RestoreStep step);
// Takes a step off again (when what it puts back was put back already).
void RemoveRestoreStep(RestoreStep step);
// Runs the steps, last added first, each taken off before it runs so that
// none runs twice.
void RunRestoreSteps();

}  // namespace host
