#include "host/exit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/console.h"
#include "host/process_group.h"
#include "host/signals.h"

// Built with AddressSanitizer: the process ends through _Exit, which skips
// the leak check the sanitizer runs at a normal exit, so it is run here.
#if defined(__SANITIZE_ADDRESS__)
#define NOLK_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NOLK_LEAK_CHECK 1
#endif
#endif
#ifdef NOLK_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace host {

int exitCode = 0;
int runTimeError = 0;
uint16_t errorSegment = 0;
uint16_t errorOffset = 0;
bool errorAddressKnown = false;

namespace {
std::vector<ExitStep>& Steps() {
  static std::vector<ExitStep> steps;
  return steps;
}
bool exiting = false;
}  // namespace

void AddExitStep(ExitStep step) { Steps().push_back(step); }

void ExitProgram(int code) {
  StopRunningCommand();
  exitCode = code;
  if (!exiting) {
    exiting = true;
    // A step may itself end the program (a fatal error inside a step): each
    // step is taken off the chain before it runs, so none runs twice.
    auto& steps = Steps();
    while (!steps.empty()) {
      ExitStep step = steps.back();
      steps.pop_back();
      step();
    }
  }
  if (runTimeError != 0 && errorAddressKnown) {
    // No step took the report over: the bare run-time report.
    TheConsole().Shutdown();
    std::fprintf(stderr, "Runtime error %d at %04X:%04X\n", runTimeError, errorSegment,
                 errorOffset);
  }
  ImmediateExit(exitCode);
}

void RunTimeError(int code, uintptr_t address) {
  runTimeError = code;
  errorSegment = static_cast<uint16_t>((address >> 16) & 0xFFFF);
  errorOffset = static_cast<uint16_t>(address & 0xFFFF);
  errorAddressKnown = true;
  ExitProgram(code);
}

void ImmediateExit(int code) {
  StopRunningCommand();
  TheConsole().Shutdown();
  RunRestoreSteps();
#ifdef NOLK_LEAK_CHECK
  // Leaks are reported on standard error and end the run with the leak
  // checker's own code instead of the program's.
  if (__lsan_do_recoverable_leak_check() != 0) code = kLeakExitCode;
#endif
  std::fflush(nullptr);
  std::_Exit(code);
}

void ResetExitSteps() {
  Steps().clear();
  exiting = false;
  exitCode = 0;
  runTimeError = 0;
  errorSegment = errorOffset = 0;
  errorAddressKnown = false;
}

}  // namespace host
