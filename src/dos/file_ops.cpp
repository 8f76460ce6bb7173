#include "dos/file_ops.h"

#include "dos/io_loop.h"
#include "host/file_system.h"
#include "host/printer_ports.h"

namespace {
constexpr uint8_t kPrinterNotReady = 199;
}

bool FileExists(const std::string& name) {
  // An empty name would search the current directory; a blank never exists.
  std::string spec = name.empty() ? std::string(" ") : name;
  bool saved = showErrors;
  showErrors = false;
  host::FindData found;
  bool exists =
      RepeatOperation(spec, [&] { return host::TheFileSystem().FindFirst(spec, 0, &found); });
  showErrors = saved;
  return exists;
}

bool DeleteFile(const std::string& name) {
  return RepeatOperation("Verwijder " + name, [&] { return host::TheFileSystem().Delete(name); });
}

bool PrinterReady(int n) {
  lastError = host::PrinterPortReady(n) ? 0 : kPrinterNotReady;
  lastFailed = lastError != 0;
  return !lastFailed;
}
