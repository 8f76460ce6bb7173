#pragma once
// The operation loop of the file layer: do the DOS call, check its code,
// and do it again for as long as CheckIoResult asks (the user chose
// "Opnieuw" in the retry question).

#include <string>

#include "dos/io_result.h"

// Runs operation (returning a DOS code) until CheckIoResult with its code
// and text lets it carry on; answers the negation of lastFailed.
template <typename Operation>
bool RepeatOperation(const std::string& text, Operation operation) {
  int code;
  do {
    code = operation();
  } while (!CheckIoResult(static_cast<uint8_t>(code), text));
  return !lastFailed;
}
