// The printer output of a print run: a local port, a network queue printer
// through the capture of LPT1, or a file.

#include "output/printer_output.h"

#include "dos/file_ops.h"
#include "dos/io_result.h"
#include "output/network_print.h"
#include "screen/text_utils.h"

TextFile printerOutput;

namespace {

constexpr size_t kMaxDevice = 15;
constexpr char kFormFeed[] = "\f";

std::string DeviceText(const std::string& device) {
  std::string text = device.substr(0, kMaxDevice);
  UpperCase(text);
  return text;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool OpenPrinterOutput(const std::string& deviceText) {
  const std::string device = DeviceText(deviceText);
  if (StartsWith(device, "NET")) {
    const int queue = StrToIntDef(device.substr(3, 2), 0);
    if (!StartNetworkPrint(queue)) return false;
    if (CreateTextFile(printerOutput, "LPT1")) return true;
    // The run does not start: the capture and the settings go back as they were.
    EndNetworkPrint();
    return false;
  }
  if (StartsWith(device, "LPT") && device.size() >= 4 && device[3] >= '1' && device[3] <= '9') {
    const int port = device[3] - '0';
    // "Printer niet gereed." with Opnieuw / Afbreken until the port is ready.
    do {
      PrinterReady(port);
    } while (!CheckIoResult(lastError, ""));
    if (lastFailed) return false;
    return CreateTextFile(printerOutput, device);
  }
  return CreateTextFileConfirm(printerOutput, device);
}

void ClosePrinterOutput(const std::string& deviceText) {
  const std::string device = DeviceText(deviceText);
  if (StartsWith(device, "LPT")) WriteText(printerOutput, kFormFeed);
  CloseTextFile(printerOutput);
  if (StartsWith(device, "NET")) EndNetworkPrint();
}
