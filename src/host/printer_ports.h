#pragma once
// The printer ports LPT1..LPT9 of the machine underneath.
//
// NOLK_LPTn names a host file (output is appended to it) or "|command", a
// command whose standard input receives the output. Without NOLK_LPTn a port
// is "|lp" when lp is installed, otherwise it is not ready. A port is ready
// when the file's directory is writable, or the command exists. Only the
// user's environment sets these; a configuration file cannot make the
// program run a command.
//
// A command port spools: the output goes into a temporary file (unnamed
// from the start, so that nothing is left behind however the program ends)
// and a write never waits on the command. Closing the port runs the command
// with the whole job as its standard input (standard output and error go to
// /dev/null, so that nothing is written over the screen) in a process group
// of its own (host/process_group.h) and waits for it while reading the
// keyboard: a cancel key (Escape or F1) stops the command and every process
// it started; other keys are read and ignored. In a headless run the next
// key of the script is read as pressed once the command has run for half a
// second (so that a command that ends at once leaves the script's keys to
// what follows); when the script has no key left, the run ends with status
// 3 and the command is stopped. A command
// that fails or is stopped fails the close and the job is kept: closing
// again runs the command again on the whole job; destroying the port drops
// the job without running it.
//
// The ports are a seam (host/seam.h): the environment's ports unless others
// are installed. The network shell captures a port by installing
// CapturedPorts over the ports in use: while installed, that port is ready
// and its output goes wherever the capture puts it.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "host/code_page.h"

namespace host {

// An open printer port (or the capture of one).
class PortWriter {
 public:
  virtual ~PortWriter() = default;
  // Writes count bytes; false when the printer refused them (the output
  // before them is kept).
  virtual bool Write(const void* data, size_t count) = 0;
  // Ends the output (for a command: runs it on the job and waits for it);
  // false when that failed. Once it succeeded, closing again does nothing.
  virtual bool Close() = 0;
  // The bytes written next are text in code page page (host/port_text.h);
  // only a command port looks at it.
  virtual void SetTextCodePage(CodePage page) { (void)page; }
};

class PrinterPorts {
 public:
  virtual ~PrinterPorts() = default;
  // Whether port n (1..9) can take output now; false for other numbers.
  virtual bool Ready(int n) = 0;
  // Opens port n (1..9) for output; nullptr when it is not ready.
  virtual std::unique_ptr<PortWriter> Open(int n) = 0;
};

// The ports in use; until others are installed, those of the environment
// (NOLK_LPTn, as it is at each call).
PrinterPorts& ThePrinterPorts();
// Installs ports (nullptr: the environment's again); returns the previous.
std::unique_ptr<PrinterPorts> Install(std::unique_ptr<PrinterPorts> ports);

// ThePrinterPorts().Ready(n) and .Open(n).
bool PrinterPortReady(int n);
std::unique_ptr<PortWriter> OpenPrinterPort(int n);

// What NOLK_LPTn (or the default) makes of port n: a host file path, or a
// command after "|"; empty when the port has no destination.
std::string PrinterPortTarget(int n);

// A capture of port n over other ports: port n is ready and opens as what
// capture returns; every other port is passed on to under.
// REQUIRES: under outlives the capture (its installer keeps the ports it
// replaced, and puts them back to end the capture).
using PortCapture = std::function<std::unique_ptr<PortWriter>()>;
class CapturedPorts : public PrinterPorts {
 public:
  CapturedPorts(int n, PortCapture capture, PrinterPorts& under)
      : port_(n), capture_(std::move(capture)), under_(under) {}
  bool Ready(int n) override { return n == port_ || under_.Ready(n); }
  std::unique_ptr<PortWriter> Open(int n) override {
    return n == port_ ? capture_() : under_.Open(n);
  }

 private:
  int port_;
  PortCapture capture_;
  PrinterPorts& under_;
};

}  // namespace host
