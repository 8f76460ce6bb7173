#pragma once
// The characters of a print job sent to a command printer port ("|lp"). A
// Linux program reads text in the user's locale, so under a UTF-8 locale
// the job becomes UTF-8, every character as the screen shows it: bytes
// below 32 (line ends, form feeds, printer codes) pass unchanged, the text
// of a table's fields is read in that table's code page and all other text
// (the program's own, the configuration's labels and frames) in CP437.
// Files, LPT devices and network queues get the stored bytes, as the old
// program sent them; so does a command port when NOLK_LPT_RAW is set (to
// anything but "" or "0"), for a raw printer queue.
//
// The locale is the user's: the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty, UTF-8 when it names "UTF-8" or "utf8" (any case).

#include <string>
#include <string_view>

#include "host/code_page.h"

namespace host {

// Whether a command port gets UTF-8 rather than the stored bytes.
bool CommandPortsGetUtf8();

// Turns the bytes written to a command port into what the command reads.
class PortText {
 public:
  explicit PortText(bool toUtf8) : toUtf8_(toUtf8) {}
  // The bytes written next are field text in page (CP437: the program's
  // own text).
  void SetCodePage(CodePage page);
  // Appends what the command gets for bytes to out. A UTF-8 sequence that a
  // write cuts is held back for the next write in the same page.
  void Convert(std::string_view bytes, std::string& out);

 private:
  bool toUtf8_;
  CodePage page_ = kCp437;
  std::string carry_;  // the start of a UTF-8 sequence cut by the last write
};

}  // namespace host
