#pragma once
// Line files (configuration files, printer and export output): lines of at
// most 255 characters ending in CR LF. Reading: a line ends at CR (the LF
// after it is skipped) or LF, a longer line is cut at 255 characters and the
// rest of it skipped, and a Ctrl-Z (1Ah) ends the file. Output is buffered
// and reaches a file when the buffer is full and at close, a device at
// every write.

#include <cstddef>
#include <string>
#include <string_view>

#include "host/file_system.h"

struct TextFile {
  host::FileHandle handle = 0;
  bool open = false;
  bool output = false;  // open for writing (created), else for reading
  std::string path;     // the name exactly as the caller gave it (at most 79)
  // The buffer: for input the bytes read ahead from bufferPos on, for
  // output the bytes not yet written.
  std::string buffer;
  size_t bufferPos = 0;
  bool atEnd = false;  // input: the file (or a Ctrl-Z) has ended
  // Output to a device (a printer port, the console): every write reaches
  // it at once, so that a printer that fails is noticed at the write that
  // failed.
  bool device = false;
};

// Opens an existing text file for reading. Message: the path alone.
bool OpenTextFile(TextFile& file, const std::string& name);
// Creates or truncates a text file for writing. Prefix "Creëer ".
bool CreateTextFile(TextFile& file, const std::string& name);
// As CreateTextFile; the devices CON, NUL, COM1, COM2, LPT1, LPT2 and LPT3
// open without a question, an existing file is replaced only after
// AskReplace answers Ja (a refusal returns false with lastFailed false).
bool CreateTextFileConfirm(TextFile& file, const std::string& name);

// The characters a line of a text file holds; a longer one is cut.
inline constexpr size_t kMaxTextLine = 255;

// Reads one line into line (its first maxLength bytes, the rest skipped);
// false at the end of the file or on a failure. trim removes characters
// below 33 from the end of the line.
bool ReadTextLine(TextFile& file, std::string& line, bool trim, size_t maxLength = kMaxTextLine);
// Writes text without / with a line end (CR LF).
bool WriteText(TextFile& file, std::string_view text);
bool WriteTextLine(TextFile& file, std::string_view text);
// Adds text to the output buffer of a file open for writing without
// writing anything: the next WriteText writes it with its own text, and
// reports a failure or a file that is not open.
inline void HoldText(TextFile& file, std::string_view text) {
  if (file.open && file.output) file.buffer += text;
}
// The text written next to a device is in code page page: a table's field
// text, CP437 for the program's own (host::FileSystem::SetTextCodePage).
// What is buffered is written first. A file keeps its bytes as written.
void SetTextCodePage(TextFile& file, host::CodePage page);
// Writes what is buffered and closes the file. Prefix "Sluit ".
bool CloseTextFile(TextFile& file);

std::string FileNameOf(const TextFile& file);
