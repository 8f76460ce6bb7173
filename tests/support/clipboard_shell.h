#pragma once
// WP-Shell as the environment describes it, for the life of the object: its
// clipboard is PRIKBORD.TXT in a host directory of the test, the program is
// linked to it, and switching to it runs menuCommand (none: carry on).
// Everything goes back to "no WP-Shell" at the end.
//
//   TempDrive drive;
//   ClipboardShell shell(drive.HostPath("shell"));
//   ... CopyCardToClipboard(layout) ...
//   EXPECT_EQ(shell.Contents(), "Jansen\r\n");

#include <memory>
#include <string>
#include <optional>

#include "host/wpshell.h"
#include "host/seam.h"

class ClipboardShell {
 public:
  explicit ClipboardShell(const std::string& hostDirectory, const std::string& menuCommand = "");
  ~ClipboardShell();
  ClipboardShell(const ClipboardShell&) = delete;
  ClipboardShell& operator=(const ClipboardShell&) = delete;

  // The clipboard file's bytes (empty when it does not exist).
  std::string Contents() const;
  void SetContents(const std::string& bytes) const;

 private:
  std::string clipboardPath_;
  std::optional<host::Scoped<host::WpShell>> shell_;
};
