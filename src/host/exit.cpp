#include "host/exit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/console.h"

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
  TheConsole().Shutdown();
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
