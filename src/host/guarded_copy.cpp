#include "host/guarded_copy.h"

#include <setjmp.h>

#include <cstring>

namespace host {
namespace {

// The copy under way: the bytes it reads, and where to go back to on a
// fault among them.
struct Guard {
  const char* from = nullptr;
  std::size_t n = 0;
  jmp_buf back;
};
thread_local Guard* armed = nullptr;
struct sigaction previous;

void OnBusError(int signal, siginfo_t* info, void* context) {
  ResumeGuardedCopy(info);
  // Not a fault of a copy: the handler in force before deals with it, when
  // the instruction faults again or, for a signal sent, when it comes again.
  ::sigaction(signal, &previous, nullptr);
  if (info->si_code <= 0) ::raise(signal);
  (void)context;
}

// Installs OnBusError once, before the first copy. SA_NODEFER leaves the
// signal unblocked in the handler, so that a plain jump back out of it
// leaves the signal mask as it was.
bool InstallHandler() {
  struct sigaction action = {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGBUS, &action, &previous) == 0;
}

}  // namespace

void ResumeGuardedCopy(const siginfo_t* info) {
  Guard* guard = armed;
  // Only a fault has an address (a signal sent has none).
  if (guard == nullptr || info->si_code <= 0) return;
  const auto* at = static_cast<const char*>(info->si_addr);
  if (at < guard->from || at >= guard->from + guard->n) return;
  armed = nullptr;
  // A handler without SA_NODEFER runs with the signal blocked: unblocked
  // again, so that the next fault is caught as well.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGBUS);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  longjmp(guard->back, 1);
}

bool CopyGuarded(void* to, const void* from, std::size_t n) {
  if (n == 0) return true;
  const CopyPiece piece{from, to, n};
  return CopyPiecesGuarded(&piece, 1, from, n) == 1;
}

std::size_t CopyPiecesGuarded(const CopyPiece* pieces, std::size_t count, const void* from,
                              std::size_t n) {
  static const bool installed = InstallHandler();
  if (!installed) return 0;
  Guard guard;
  guard.from = static_cast<const char*>(from);
  guard.n = n;
  armed = &guard;
  // Counted through memory, so that the count is right after a jump back.
  volatile std::size_t made = 0;
  if (setjmp(guard.back) == 0) {
    // The sources of the pieces some copies on are fetched meanwhile (a
    // prefetch never faults): pieces that lie apart in a large view each
    // cost a wait for memory otherwise.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kAhead < count) {
        const CopyPiece& later = pieces[i + kAhead];
        __builtin_prefetch(later.from);
        if (later.n > 1) __builtin_prefetch(static_cast<const char*>(later.from) + later.n - 1);
      }
      std::memcpy(pieces[i].to, pieces[i].from, pieces[i].n);
      made = i + 1;
    }
  }
  armed = nullptr;
  return made;
}

}  // namespace host
