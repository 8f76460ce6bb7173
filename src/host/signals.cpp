#include "host/signals.h"

#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <new>
#include <stdexcept>

#include "host/exit.h"

namespace host {
namespace {

bool breakChecking = true;
struct sigaction savedInt;
struct sigaction savedQuit;

// The signals whose handler is this file's, each with the handling it had
// before, which it is given back when the signal is to take its course.
constexpr int kCaughtSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTERM, SIGHUP};
struct sigaction previousHandling[std::size(kCaughtSignals)];
bool caught[std::size(kCaughtSignals)] = {};
bool signalsCaught = false;  // CatchSignals has run

// Whether faults become run-time errors (InstallFatalHandlers), and whether
// one is being reported: a fault during the report ends the process.
bool fatalHandling = false;
volatile sig_atomic_t reportingFault = 0;

RestoreStep restoreSteps[kMaxRestoreSteps] = {};
volatile sig_atomic_t restoreStepCount = 0;

// The one alternate signal stack, so that a stack overflow can still be
// reported. Its pages are only taken when a handler runs on it.
constexpr size_t kSignalStackSize = 256 * 1024;
alignas(16) char signalStack[kSignalStackSize];

// Run-time error codes of the faults.
constexpr int kDivisionByZero = 200;
constexpr int kRangeError = 201;
constexpr int kStackOverflow = 202;
constexpr int kHeapOverflow = 203;
constexpr int kInvalidPointer = 204;
constexpr int kFloatOverflow = 205;
constexpr int kFloatUnderflow = 206;
constexpr int kFloatInvalid = 207;
constexpr int kUnhandledException = 217;

// The faulting instruction counted from the start of the program image, so
// that the same fault gives the same address in every run.
uintptr_t ProgramOffset(uintptr_t address) {
  Dl_info info;
  if (address != 0 && ::dladdr(reinterpret_cast<void*>(address), &info) != 0 &&
      info.dli_fbase != nullptr) {
    return address - reinterpret_cast<uintptr_t>(info.dli_fbase);
  }
  return address;
}

uintptr_t InstructionAddress(const siginfo_t* info, void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  if (uc != nullptr) return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  if (uc != nullptr) return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
  (void)uc;
#endif
  return reinterpret_cast<uintptr_t>(info->si_addr);
}

uintptr_t StackPointer(void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  if (uc != nullptr) return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  if (uc != nullptr) return static_cast<uintptr_t>(uc->uc_mcontext.sp);
#else
  (void)uc;
#endif
  return 0;
}

int FaultCode(int signal, const siginfo_t* info, void* context) {
  if (signal == SIGFPE) {
    switch (info->si_code) {
      case FPE_FLTOVF:
        return kFloatOverflow;
      case FPE_FLTUND:
        return kFloatUnderflow;
      case FPE_FLTINV:
        return kFloatInvalid;
      default:
        return kDivisionByZero;
    }
  }
  if (signal == SIGSEGV) {
    // A fault just beyond the stack pointer is the stack running out.
    uintptr_t fault = reinterpret_cast<uintptr_t>(info->si_addr);
    uintptr_t sp = StackPointer(context);
    uintptr_t distance = fault > sp ? fault - sp : sp - fault;
    if (sp != 0 && distance < 65536) return kStackOverflow;
  }
  return kInvalidPointer;
}

// Runs the restore steps and lets the signal take the course it had before
// this file caught it: delivered again as soon as the handler returns (a
// fault: when the instruction faults again).
void EndWithSignal(int signal) {
  RunRestoreSteps();
  for (size_t i = 0; i < std::size(kCaughtSignals); ++i) {
    if (kCaughtSignals[i] == signal && caught[i]) {
      ::sigaction(signal, &previousHandling[i], nullptr);
      caught[i] = false;
    }
  }
  ::raise(signal);
}

void OnSignal(int signal, siginfo_t* info, void* context) {
  const bool fault = signal == SIGFPE || signal == SIGSEGV || signal == SIGBUS || signal == SIGILL;
  if (!fault || !fatalHandling || reportingFault) {
    EndWithSignal(signal);
    return;
  }
  reportingFault = 1;
  int code = FaultCode(signal, info, context);
  uintptr_t address = ProgramOffset(InstructionAddress(info, context));
  // The report runs with the signal unblocked, so that a second fault
  // reaches OnSignal again and ends the process.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  RunTimeError(code, address);
}

// Sets the alternate stack and catches every signal of kCaughtSignals that
// is not caught yet (once, the first time); an ignored signal is left alone.
void CatchSignals() {
  if (signalsCaught) return;
  signalsCaught = true;
  stack_t stack = {};
  stack.ss_sp = signalStack;
  stack.ss_size = sizeof signalStack;
  ::sigaltstack(&stack, nullptr);
  for (size_t i = 0; i < std::size(kCaughtSignals); ++i) {
    struct sigaction current = {};
    ::sigaction(kCaughtSignals[i], nullptr, &current);
    // An ignored signal (nohup) stays ignored.
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    caught[i] = ::sigaction(kCaughtSignals[i], &action, &previousHandling[i]) == 0;
  }
}

void OutOfMemory() {
  std::set_new_handler(nullptr);
  RunTimeError(kHeapOverflow, 0);
}

void Terminate() {
  int code = kUnhandledException;
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      code = kHeapOverflow;
    } catch (const std::out_of_range&) {
      code = kRangeError;
    } catch (const std::length_error&) {
      code = kRangeError;
    } catch (...) {
    }
  }
  RunTimeError(code, 0);
}

}  // namespace

bool BreakChecking() { return breakChecking; }

void SetBreakChecking(bool on) {
  if (on == breakChecking) return;
  if (!on) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &savedInt);
    ::sigaction(SIGQUIT, &ignore, &savedQuit);
  } else {
    ::sigaction(SIGINT, &savedInt, nullptr);
    ::sigaction(SIGQUIT, &savedQuit, nullptr);
  }
  breakChecking = on;
}

void InstallFatalHandlers() {
  if (fatalHandling) return;
  fatalHandling = true;
  CatchSignals();
  ::signal(SIGPIPE, SIG_IGN);
  std::set_new_handler(OutOfMemory);
  std::set_terminate(Terminate);
}

bool AddRestoreStep(RestoreStep step) {
  if (restoreStepCount >= kMaxRestoreSteps) return false;
  restoreSteps[restoreStepCount] = step;
  restoreStepCount = restoreStepCount + 1;
  CatchSignals();
  return true;
}

void RemoveRestoreStep(RestoreStep step) {
  int kept = 0;
  for (int i = 0; i < restoreStepCount; ++i) {
    if (restoreSteps[i] != step) restoreSteps[kept++] = restoreSteps[i];
  }
  restoreStepCount = kept;
}

void RunRestoreSteps() {
  while (restoreStepCount > 0) {
    restoreStepCount = restoreStepCount - 1;
    RestoreStep step = restoreSteps[restoreStepCount];
    if (step != nullptr) step();
  }
}

}  // namespace host
