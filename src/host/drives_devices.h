#pragma once
// The DOS devices a path may name: NUL swallows output, CON writes it on the
// console as a teletype, PRN and LPTn go to the printer ports, AUX and COMn
// have nothing behind them.

#include <cstddef>
#include <memory>
#include <string>

#include "host/code_page.h"

namespace host {

class Device {
 public:
  virtual ~Device() = default;
  // DOS codes, as FileSystem::Read / Write / Close answer them.
  virtual int Read(void* buffer, size_t count, size_t* done) = 0;
  virtual int Write(const void* buffer, size_t count, size_t* done) = 0;
  // A failed Close keeps what the device holds (a print job), so that
  // closing again tries it again.
  virtual int Close() = 0;
  // Drops what a failed Close kept, without the work of the close.
  virtual void Discard() {}
  // The code page of the text written next (FileSystem::SetTextCodePage).
  virtual void SetTextCodePage(CodePage page) { (void)page; }
};

// The device for a name DeviceName() gave ("CON", "LPT2", ...).
std::unique_ptr<Device> MakeDevice(const std::string& name);

}  // namespace host
