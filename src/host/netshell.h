#pragma once
// The network shell of this station: the calls a NetWare-style shell offers
// on INT 21h, made real on the host.
//
// The shell is present only when NOLK_NETSHELL names a directory (its
// "server"). Present, the station has a connection number and the login
// name as the user name of that connection; a capture of LPT1 collects what
// is written to printer port 1 and, when the capture ends, queues it as a
// numbered file in QUEUEn/ of that directory, n being the queue printer of
// the default print-job settings. Absent, every call answers as when no
// shell is loaded: connection 0, and 0FFh (failure) from the others.
//
// Every call answers the shell's AL: 0 is success.

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// Size of the default print-job settings block the program exchanges.
inline constexpr size_t kPrintJobFlagsSize = 22;
// Offsets in the connection information reply.
inline constexpr size_t kConnectionReplySize = 2 + 0x102;
inline constexpr size_t kConnectionReplyNameOffset = 8;
inline constexpr size_t kConnectionReplyNameSize = 48;

bool NetShellPresent();

// Function DCh: this station's connection number, 0 without a shell.
uint8_t NetConnectionNumber();

// Function E3h, subfunction 16h. request: length (2, little-endian), 16h,
// connection number. reply: room (0102h little-endian) then the shell's
// answer; the logged-in object's name at offset 8 (48 bytes, zero-ended).
// REQUIRES: reply holds the room its first two bytes announce.
uint8_t NetConnectionInformation(const uint8_t* request, uint8_t* reply);

// Function B8h: AL=00h reads the default print-job settings (count bytes),
// AL=01h sets them.
uint8_t NetGetPrintJobFlags(uint8_t* block, size_t count);
uint8_t NetSetPrintJobFlags(const uint8_t* block, size_t count);

// Function DFh: DL=00h starts the capture of LPT1 (answers non-zero when a
// capture is running already), DL=01h ends it and queues the captured job.
uint8_t NetStartCapture();
uint8_t NetEndCapture();
bool NetCaptureActive();

// For tests: forgets the shell's state (settings, capture, spool) as when
// the station starts. A capture in progress is dropped without queueing.
void ResetNetShell();

}  // namespace host
