#pragma once
// The network shell of this station: the calls a NetWare-style shell offers
// on INT 21h, made real on the host.
//
// The shell is there only when NOLK_NETSHELL names a directory (its
// "server"). Then the station has a connection number and the login name as
// the user name of that connection; a capture of LPT1 collects what is
// written to printer port 1 and, when the capture ends, queues it as a
// numbered file in QUEUEn/ of that directory, n being the queue printer of
// the default print-job settings at that moment. Without it every call
// answers as when no shell is loaded: connection 0, failure from the others.
//
// Each call answers the shell's AL: 0 is success.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

// The default print-job settings block the program exchanges (22 bytes).
inline constexpr size_t kPrintJobFlagsSize = 22;
// Connection information request and reply (function E3h, subfunction 16h).
inline constexpr size_t kConnectionRequestSize = 4;
inline constexpr uint16_t kConnectionReplyRoom = 0x0102;
inline constexpr size_t kConnectionReplySize = 2 + kConnectionReplyRoom;
inline constexpr size_t kConnectionReplyNameOffset = 8;
inline constexpr size_t kConnectionReplyNameSize = 48;

class NetShell {
 public:
  virtual ~NetShell() = default;
  // Function DCh: this station's connection number; 0 when no shell answers.
  virtual uint8_t ConnectionNumber() = 0;
  // Function E3h. request: length of what follows (2, little-endian), 16h,
  // the connection number. reply: room (0102h, little-endian), then the
  // answer with the logged-in object's name at offset 8 (48 bytes, ended by
  // a zero when shorter). REQUIRES: reply holds 2 + room bytes.
  virtual uint8_t ConnectionInformation(const uint8_t* request, uint8_t* reply) = 0;
  // Function B8h: AL=00h reads count bytes of the default print-job
  // settings into block, AL=01h sets them from block.
  virtual uint8_t GetPrintJobFlags(uint8_t* block, size_t count) = 0;
  virtual uint8_t SetPrintJobFlags(const uint8_t* block, size_t count) = 0;
  // Function DFh: DL=00h starts the capture of LPT1 (non-zero when one is
  // running already), DL=01h ends it and queues the captured job (non-zero
  // when no capture runs or the job cannot be queued).
  virtual uint8_t StartCapture() = 0;
  virtual uint8_t EndCapture() = 0;
};

// The shell in use; until one is installed, the one the environment describes.
NetShell& TheNetShell();
// Installs a shell (nullptr: the environment's shell again); returns the
// previous one. A test swaps it for a scope with host::Scoped (host/seam.h).
std::unique_ptr<NetShell> Install(std::unique_ptr<NetShell> shell);
// The shell NOLK_NETSHELL describes, as it is when this is called.
std::unique_ptr<NetShell> MakeEnvironmentNetShell();

}  // namespace host
