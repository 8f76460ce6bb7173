#pragma once
// The operation loop of the file layer: do the DOS call, check its code,
// and do it again for as long as CheckIoResult asks (the user chose
// "Opnieuw" in the retry question).

#include <string>
#include <type_traits>

#include "dos/io_result.h"

// Runs operation (returning a DOS code) until CheckIoResult with its code
// and text lets it carry on; answers the negation of lastFailed. text is the
// message's text, or a function that makes it: it is then made only when
// there is something to report, so that an operation that works costs no
// text (a file's shown name takes a look at the drives).
template <typename Text, typename Operation>
bool RepeatOperation(const Text& text, Operation operation) {
  int code;
  for (;;) {
    code = operation();
    bool carryOn;
    if constexpr (std::is_invocable_v<const Text&>) {
      carryOn = CheckIoResult(static_cast<uint8_t>(code), code == 0 ? std::string() : text());
    } else {
      carryOn = CheckIoResult(static_cast<uint8_t>(code), text);
    }
    if (carryOn) break;
  }
  return !lastFailed;
}
