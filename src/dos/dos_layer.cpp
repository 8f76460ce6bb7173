#include "dos/dos_layer.h"

#include <string>

#include "dos/io_result.h"
#include "host/exit.h"
#include "host/signals.h"
#include "screen/message_box.h"

void ReportRunTimeError() {
  lastError = static_cast<uint8_t>(host::exitCode & 0xFF);
  if (host::runTimeError != 0 && host::errorAddressKnown) {
    messageText = "Programma be\x89indigd. [" + std::to_string(host::errorSegment) + ":" +
                  std::to_string(host::errorOffset) + "] ";
    ShowError();
  }
  // The report is made: no bare one follows.
  host::errorAddressKnown = false;
}

void InitDosLayer() {
  ResetIoResult();
  SetMessagePosition(3, 2);
  host::InstallFatalHandlers();
  host::AddExitStep(ReportRunTimeError);
}
