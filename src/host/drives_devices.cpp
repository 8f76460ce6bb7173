#include "host/drives_devices.h"

#include <cstdint>

#include "host/console.h"
#include "host/file_system.h"
#include "host/printer_ports.h"

namespace host {
namespace {

class NulDevice : public Device {
 public:
  int Read(void*, size_t, size_t* done) override {
    *done = 0;
    return kDosOk;
  }
  int Write(const void*, size_t count, size_t* done) override {
    *done = count;
    return kDosOk;
  }
  int Close() override { return kDosOk; }
};

// Output written character by character at the console cursor, as the DOS
// console device does: CR, LF, backspace and bell act, the screen scrolls up
// at the bottom. There is no keyboard input through this device.
class ConDevice : public NulDevice {
 public:
  int Write(const void* buffer, size_t count, size_t* done) override {
    Console& console = TheConsole();
    Cell* video = console.Video();
    int column = console.CursorColumn();
    int row = console.CursorRow();
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    for (size_t i = 0; i < count; ++i) {
      uint8_t c = bytes[i];
      if (c == 13) {
        column = 1;
      } else if (c == 10) {
        ++row;
      } else if (c == 8) {
        if (column > 1) --column;
      } else if (c == 7) {
        console.Bell();
      } else {
        Cell& cell = video[(row - 1) * kScreenColumns + (column - 1)];
        cell.ch = c;
        cell.glyph = 0;  // a character of table text that stood here is gone
        if (++column > kScreenColumns) {
          column = 1;
          ++row;
        }
      }
      if (row > kScreenRows) {
        for (int r = 1; r < kScreenRows; ++r) {
          for (int col = 0; col < kScreenColumns; ++col)
            video[(r - 1) * kScreenColumns + col] = video[r * kScreenColumns + col];
        }
        for (int col = 0; col < kScreenColumns; ++col)
          video[(kScreenRows - 1) * kScreenColumns + col] = Cell{};
        row = kScreenRows;
      }
    }
    console.SetCursorPosition(column, row);
    *done = count;
    return kDosOk;
  }
};

// A serial port: nothing is connected, so output fails as a write fault.
class ComDevice : public NulDevice {
 public:
  int Write(const void*, size_t, size_t* done) override {
    *done = 0;
    return kDosWriteFault;
  }
};

// A printer port, opened at the first write (and again after it was not
// ready, so that "Opnieuw" finds a printer that was switched on
// meanwhile). A refused write or close keeps the output so far: "Opnieuw"
// sends the whole job again.
class PrinterDevice : public NulDevice {
 public:
  explicit PrinterDevice(int port) : port_(port) {}
  int Write(const void* buffer, size_t count, size_t* done) override {
    *done = 0;
    if (!writer_) {
      writer_ = OpenPrinterPort(port_);
      if (writer_) writer_->SetTextCodePage(page_);
    }
    if (!writer_ || !writer_->Write(buffer, count)) return kDosWriteFault;
    *done = count;
    return kDosOk;
  }
  int Close() override {
    if (!writer_) return kDosOk;
    if (!writer_->Close()) return kDosWriteFault;
    writer_.reset();
    return kDosOk;
  }
  void Discard() override { writer_.reset(); }
  void SetTextCodePage(CodePage page) override {
    page_ = page;
    if (writer_) writer_->SetTextCodePage(page);
  }

 private:
  int port_;
  CodePage page_ = kCp437;
  std::unique_ptr<PortWriter> writer_;
};

}  // namespace

std::unique_ptr<Device> MakeDevice(const std::string& name) {
  if (name == "CON") return std::make_unique<ConDevice>();
  if (name == "PRN") return std::make_unique<PrinterDevice>(1);
  if (name.size() == 4 && name.compare(0, 3, "LPT") == 0)
    return std::make_unique<PrinterDevice>(name[3] - '0');
  if (name == "AUX" || name.compare(0, 3, "COM") == 0) return std::make_unique<ComDevice>();
  return std::make_unique<NulDevice>();
}

}  // namespace host
