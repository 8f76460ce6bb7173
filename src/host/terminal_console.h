#pragma once
// The console in a real terminal, through ncursesw.
//
// The 80 x 25 cells are drawn at the top-left of the terminal as CP437
// glyphs, with 16 foreground and 8 background colours and blink (bit 7); the
// BIOS cursor shape becomes an underline, a block or no cursor. A terminal
// smaller than 80 x 25 shows a short notice until it is made big enough; keys
// typed meanwhile are dropped, and keys typed before wait unseen in the
// buffer until the screen is back. The screen is redrawn before every
// wait for a key and otherwise at most 25 times a second, however often the
// cells change. Keys are read as raw bytes and decoded by KeyDecoder, with
// the key sequences of the terminal's description added.
//
// The terminal is left as it was found when the console shuts down, when the
// process exits, and when a signal ends it (the console's restore step,
// host/signals.h).

#include <deque>
#include <memory>
#include <string>

#include "host/console.h"
#include "host/key_decoder.h"

namespace host {

struct TerminalSetup {
  // The terminal type; empty: $TERM.
  std::string terminalType;
  // Empty: the process's own terminal (stdin and stdout, which must be a
  // terminal). Otherwise output goes to this file, which is taken to be an
  // 80 x 25 terminal, and there are no keys (for benchmarks).
  std::string outputPath;
};

class TerminalConsole : public Console {
 public:
  // Takes over the terminal; nullptr with a Dutch message in error when it
  // cannot (no terminal, unknown terminal type).
  static std::unique_ptr<TerminalConsole> Open(const TerminalSetup& setup, std::string& error);
  ~TerminalConsole() override;

  void Changed() override;
  void Present() override;
  bool KeyWaiting() override;
  KeyPress ReadKey() override;
  void Bell() override;
  // The terminal bell unless NOLK_BEEP=off, then silence for ms; always
  // traced as "beep <hz> <ms>".
  void Tone(int hz, int ms) override;
  void Suspend() override;
  void Resume() override;
  // Clears the real terminal and writes the line in the attribute's colours.
  void WriteHandOverLine(const std::string& line, uint8_t attr) override;
  void Shutdown() override;

  // The number of times the screen was brought up to date (benchmarks).
  long Redraws() const { return redraws_; }

 private:
  TerminalConsole() = default;
  bool Start(const TerminalSetup& setup, std::string& error);
  void LoadTerminalKeys();
  void Flush();
  void DrawCell(int index);
  int CursorShape() const;  // 0 hidden, 1 underline, 2 block
  void FitToTerminal();
  void ReadInput(int timeoutMs);
  void WriteRaw(const std::string& bytes);
  std::string AttributeBytes(uint8_t attr) const;

  struct Screen;
  Screen* screen_ = nullptr;
  int inFd_ = -1;
  int outFd_ = -1;
  bool ownTerminal_ = false;
  bool active_ = false;
  bool suspended_ = false;
  bool tooSmall_ = false;
  bool dirty_ = true;
  bool beepOff_ = false;
  long long lastFlushUs_ = 0;
  long long lastPollUs_ = 0;
  long long lastByteUs_ = 0;
  long redraws_ = 0;

  KeyDecoder decoder_;
  std::deque<KeyPress> keys_;

  Cell shown_[kScreenColumns * kScreenRows];
  bool shownValid_ = false;
  int shownCursor_ = -1;  // the cursor shape on the terminal, -1 unknown

  std::string startBytes_;  // keypad and modified-key reporting on
  std::string stopBytes_;   // and off again, cursor shape back
  std::string blockCursor_, underlineCursor_;
  int colourMode_ = 0;  // 16, 8 or 0 (attributes only)
};

}  // namespace host
