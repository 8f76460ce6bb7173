#pragma once
// Network printing through the shell's capture of LPT1, and the small
// network queries other modules use.

#include <cstdint>
#include <string>

#include "host/netshell.h"

// The shell's default print-job settings as they were before network
// printing started, and whether an LPT1 capture existed before it.
extern uint8_t savedJobFlags[host::kPrintJobFlagsSize];
extern bool captureWasActive;

// Saves the shell's default settings, starts a capture of LPT1 (ending one
// that runs first) and makes queue printer n the default. "SPOOL ERROR."
// and false when the capture cannot be started.
bool StartNetworkPrint(int n);
// Ends the capture (the shell queues the job), starts the earlier capture
// again when there was one ("ENDSPOOL ERROR." when that fails), and puts the
// saved settings back.
void EndNetworkPrint();

// This station's connection number; 0 when there is no network.
uint8_t ConnectionNumber();
// The user logged in on connection k (at most 15 characters); empty for 0,
// and "STATION INFO ERROR" shown and empty when the shell refuses.
std::string UserName(uint8_t k);
