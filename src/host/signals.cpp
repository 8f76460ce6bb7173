#include "host/signals.h"

#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>

#include "host/exit.h"
#include "host/guarded_copy.h"

namespace host {
namespace {

bool breakChecking = true;
struct sigaction savedInt;
struct sigaction savedQuit;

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

void FatalSignal(int signal, siginfo_t* info, void* context) {
  // A file cut short under a copy from its view is no fault of the program.
  if (signal == SIGBUS) ResumeGuardedCopy(info);
  int code = FaultCode(signal, info, context);
  uintptr_t address = ProgramOffset(InstructionAddress(info, context));
  // A second fault while the exit steps run ends the process at once.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(signal, &fallback, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  RunTimeError(code, address);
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
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The handlers run on a stack of their own, so that a stack overflow can
  // still be reported.
  static constexpr size_t kAltStackSize = 256 * 1024;
  static char* altStack = static_cast<char*>(std::malloc(kAltStackSize));
  if (altStack != nullptr) {
    stack_t ss = {};
    ss.ss_sp = altStack;
    ss.ss_size = kAltStackSize;
    ::sigaltstack(&ss, nullptr);
  }
  struct sigaction action = {};
  action.sa_sigaction = FatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGFPE, SIGSEGV, SIGBUS, SIGILL}) ::sigaction(signal, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  std::set_new_handler(OutOfMemory);
  std::set_terminate(Terminate);
}

}  // namespace host
