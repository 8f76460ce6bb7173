#pragma once
// How the program ends. Modules add exit steps when they are initialised; a
// normal end (ExitProgram) and a fatal run-time error (RunTimeError) run them
// in the reverse order of their adding, then the process ends. ImmediateExit
// skips the steps (the end through the WP-Shell link, a key script that ran
// out), but the terminal is still left as it was found. Every end stops a
// running printer command and its process group first (host/process_group.h).

#include <cstdint>

namespace host {

using ExitStep = void (*)();

// Adds a step to the chain; it runs before every step added earlier.
void AddExitStep(ExitStep step);

// The code the process ends with; a run-time error sets it to the error code.
extern int exitCode;
// The fatal run-time error being reported (0 = none) and where it happened,
// as the two 16-bit halves of the faulting address (0:0 where none is known).
// An exit step that reports the error clears errorAddressKnown so that no
// bare report follows.
extern int runTimeError;
extern uint16_t errorSegment;
extern uint16_t errorOffset;
extern bool errorAddressKnown;

// Runs every exit step (last added first), shuts the console down and ends
// the process with code.
[[noreturn]] void ExitProgram(int code);

// Ends through the exit steps with a fatal run-time error code (200 division
// by zero, 203 out of memory, ...), address from the faulting location.
[[noreturn]] void RunTimeError(int code, uintptr_t address = 0);

// Ends at once with code: no exit steps, but the console is shut down (the
// terminal is restored, a headless run writes its last snapshot). A build
// with AddressSanitizer checks for leaks first and, when it finds any, ends
// with kLeakExitCode instead.
[[noreturn]] void ImmediateExit(int code);
inline constexpr int kLeakExitCode = 23;

// For tests: forget every exit step and error state.
void ResetExitSteps();

}  // namespace host
