#include "flow/break_guard.h"

#include "host/exit.h"
#include "host/signals.h"

namespace {

bool keptBreakChecking = true;

void RestoreBreakChecking() { host::SetBreakChecking(keptBreakChecking); }

}  // namespace

void InitBreakGuard() {
  keptBreakChecking = host::BreakChecking();
  host::SetBreakChecking(false);
  host::AddExitStep(RestoreBreakChecking);
}
