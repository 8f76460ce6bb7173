#pragma once
// WP-Shell, the resident menu program, as the machine underneath offers it.
//
// The shell is there only when NOLK_WPSHELL names a directory. Its clipboard
// ("prikbord") is the file PRIKBORD.TXT in that directory (CP437, lines ended
// by CR LF). Switching to the shell runs the command in NOLK_WPSHELL_MENU with
// the terminal handed over; the command's exit status is the shell's answer
// (2 = the user ended the program, 3 = Escape, anything else = carry on).
// Without NOLK_WPSHELL_MENU a switch returns at once with "carry on".
// Registration always succeeds, the connection asks for no consultation, and
// the shell always allows the program to end.

#include <cstdint>
#include <memory>
#include <string>

namespace host {

// The two answer bytes of a shell call: ah = 0 means success.
struct ShellAnswer {
  uint8_t ah = 0;
  uint8_t al = 0;
};

class WpShell {
 public:
  virtual ~WpShell() = default;
  // True when the shell is resident.
  virtual bool Present() = 0;
  // Registration: ah = 0 and the program number in al.
  virtual ShellAnswer Register() = 0;
  // Connection: ah = 0 links up; al = 1 asks the program to consult the shell at once.
  virtual ShellAnswer Connect(uint8_t programNumber) = 0;
  // Hands control to the shell and returns its answer (2, 3 or anything else).
  virtual uint8_t Switch(uint8_t programNumber) = 0;
  // Permission to end the program: ah != 0 allows it.
  virtual ShellAnswer AllowEnd(uint8_t programNumber) = 0;
  // Clipboard writes of at most 255 characters; ah = 0 on success.
  // Replace leaves exactly the text in the clipboard (an empty text empties it);
  // Append adds the text at its end. dataType: 3 card text, 1 file contents.
  virtual ShellAnswer ClipboardReplace(uint8_t programNumber, uint8_t dataType,
                                       const std::string& text) = 0;
  virtual ShellAnswer ClipboardAppend(uint8_t programNumber, uint8_t dataType,
                                      const std::string& text) = 0;
};

// The shell in use; until one is installed, the one the environment describes.
WpShell& TheWpShell();
// Installs a shell (nullptr: the environment's shell again); returns the
// previous one. A test swaps it for a scope with host::Scoped (host/seam.h).
std::unique_ptr<WpShell> Install(std::unique_ptr<WpShell> shell);
// The shell the environment describes (NOLK_WPSHELL, NOLK_WPSHELL_MENU).
std::unique_ptr<WpShell> MakeEnvironmentWpShell();

}  // namespace host
