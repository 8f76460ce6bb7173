#include "config/printer_defs.h"

#include "screen/text_utils.h"

PrinterDef printerDefs[kPrinterCount + 1];

namespace {

constexpr size_t kMaxName = 25;
constexpr size_t kMaxDevice = 15;
constexpr size_t kMaxControlText = 25;
constexpr int kDefaultPageLength = 60;

}  // namespace

void PrinterLine(int profile, int subNumber, const std::string& line) {
  if (profile < 1 || profile > kPrinterCount) return;
  PrinterDef& printer = printerDefs[profile];
  switch (subNumber) {
    case 11:
      printer.name = line.substr(0, kMaxName);
      break;
    case 12:
      // Naming the device again starts the control texts afresh.
      if (!printer.device.empty()) {
        printer.startText.clear();
        printer.pageText.clear();
        printer.endText.clear();
        printer.pageLength = kDefaultPageLength;
      }
      printer.device = line.substr(0, kMaxDevice);
      break;
    case 13:
      printer.startText = DecodeControlText(line).substr(0, kMaxControlText);
      break;
    case 14:
      printer.pageText = DecodeControlText(line).substr(0, kMaxControlText);
      break;
    case 15:
      printer.endText = DecodeControlText(line).substr(0, kMaxControlText);
      break;
    // A byte: a number beyond it keeps its low eight bits.
    case 16:
      printer.pageLength = static_cast<uint8_t>(StrToIntDef(line, kDefaultPageLength));
      break;
    default:
      break;
  }
}

std::string DecodeControlText(const std::string& line) { return ParseControlCodes(line); }

void ResetPrinterDefs() {
  for (PrinterDef& printer : printerDefs) printer = PrinterDef{};
  FreeOutputLayout(cardClipboardLayout);
  FreeOutputLayout(listClipboardLayout);
}
