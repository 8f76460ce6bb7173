// Network printing through the shell's capture of LPT1, and the network
// queries. The shell is reached through host::TheNetShell(); every call
// answers the shell's AL, 0 for success.
//
// Default print-job settings block set for a network print run (22 bytes):
//   0  0    1  20h (print flags)    2  5 (tab size)
//   3  the queue printer number     4  1 (copies)     5..21  0
// Connection information request (4 bytes): length of what follows (2,
// little-endian), 16h, the connection number. Reply: room 0102h
// (little-endian), the logged-in object's name at offset 8..55.

#include "output/network_print.h"

#include <cstring>

#include "dos/error_text.h"
#include "dos/io_result.h"

uint8_t savedJobFlags[host::kPrintJobFlagsSize];
bool captureWasActive = false;

namespace {

constexpr size_t kMaxUserName = 15;

// The shell's failures carry no DOS code: the message is the sentence alone.
void ReportShellError(const char* text) {
  lastError = 0;
  ReportError(text);
}

}  // namespace

bool StartNetworkPrint(int n) {
  host::NetShell& shell = host::TheNetShell();
  shell.GetPrintJobFlags(savedJobFlags, sizeof savedJobFlags);
  uint8_t answer = shell.StartCapture();
  if (answer != 0) {
    // A capture runs already: end it and start this run's own.
    shell.EndCapture();
    answer = shell.StartCapture();
    captureWasActive = true;
  } else {
    captureWasActive = false;
  }
  if (answer != 0) {
    ReportShellError("SPOOL ERROR.");
    return false;
  }
  uint8_t block[host::kPrintJobFlagsSize] = {};
  block[1] = 0x20;
  block[2] = 5;
  block[3] = static_cast<uint8_t>(n);
  block[4] = 1;
  shell.SetPrintJobFlags(block, sizeof block);
  return true;
}

void EndNetworkPrint() {
  host::NetShell& shell = host::TheNetShell();
  uint8_t answer = shell.EndCapture();
  if (captureWasActive) answer = shell.StartCapture();
  if (answer != 0) ReportShellError("ENDSPOOL ERROR.");
  shell.SetPrintJobFlags(savedJobFlags, sizeof savedJobFlags);
}

uint8_t ConnectionNumber() { return host::TheNetShell().ConnectionNumber(); }

std::string UserName(uint8_t k) {
  if (k == 0) return std::string();
  const uint8_t request[host::kConnectionRequestSize] = {2, 0, 0x16, k};
  uint8_t reply[host::kConnectionReplySize] = {};
  reply[0] = host::kConnectionReplyRoom & 0xFF;
  reply[1] = host::kConnectionReplyRoom >> 8;
  if (host::TheNetShell().ConnectionInformation(request, reply) != 0) {
    ReportShellError("STATION INFO ERROR");
    return std::string();
  }
  const char* name = reinterpret_cast<const char*>(reply + host::kConnectionReplyNameOffset);
  size_t length = strnlen(name, host::kConnectionReplyNameSize);
  return std::string(name, length < kMaxUserName ? length : kMaxUserName);
}
