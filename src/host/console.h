#pragma once
// The console of the machine underneath: the 80 x 25 cell "video memory", the
// cursor, the keyboard as the PC BIOS keyboard service delivers it, and sound.
// Everything above host/ draws by writing cells into Video() and reads keys
// through ReadKey(); a backend (terminal or headless) shows the cells and
// supplies the keys.

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace host {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// One screen cell: a CP437 character and its attribute byte (low nibble
// foreground, bits 4-6 background, bit 7 blink). A cell of table text may
// show a character CP437 lacks: glyph holds its code (GlyphCode), and ch is
// then '?' for whoever reads the cell as CP437. Every other cell has glyph 0.
// Four bytes, so that scrolling and saving the screen copy little.
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  uint16_t glyph = 0;
};
static_assert(sizeof(Cell) == 4);

// Makes cell the CP437 character ch in attribute attr (glyph 0), stored as
// one 32-bit value so that a loop writing cells stores each in one go (and
// the compiler may write several at once).
inline void SetPlainCell(Cell& cell, uint8_t ch, uint8_t attr) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint32_t value = uint32_t{ch} | uint32_t{attr} << 8;
    std::memcpy(static_cast<void*>(&cell), &value, sizeof value);
  } else {
    cell = Cell{ch, attr};
  }
}

// The glyph code of character ch for Cell::glyph: a character up to U+FFFF
// is its own code; one beyond is kept in a table of the process and gets a
// code from the surrogate range (D800-DFFF, never a character itself), the
// same code each time, so that equal codes show the same character. When
// 2048 such characters are taken, a further one gets the code of U+FFFD.
uint16_t GlyphCode(char32_t ch);

// The character a cell shows: its glyph, else the glyph of its CP437 code
// (0 and 255 as plain blanks).
char32_t CellGlyph(const Cell& cell);

// One key press as the BIOS keyboard service returns it.
//   ch   - the character code; 0 for an extended key
//   ext  - for an extended key its extended code (F1 = 59, Up = 72, ...), else 0
//   scan - the hardware scan code (keypad keys 71..83 as on a PC keyboard,
//          so "8" from the numeric keypad has scan 72); 0 where unknown
//   typed - a character beyond ASCII typed as text (UTF-8 from the terminal,
//          a letter of a key script): ch is then its CP437 code, 0 when
//          CP437 lacks it, and the reader may take it in another code page;
//          0 for every other key
struct KeyPress {
  uint8_t ch = 0;
  uint8_t ext = 0;
  uint8_t scan = 0;
  char32_t typed = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  // The cell of column c, row r (both from 1) is Video()[(r-1)*80 + (c-1)].
  Cell* Video() { return cells_; }
  const Cell* Video() const { return cells_; }

  // Cursor position, columns and rows from 1.
  void SetCursorPosition(int column, int row) {
    cursorColumn_ = column;
    cursorRow_ = row;
    Changed();
  }
  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }

  // Cursor shape as the BIOS keeps it: start and end scan line; bit 5 (0x20)
  // of the start line hides the cursor. 6/7 is an underline, 0..7 a block.
  void SetCursorShape(uint8_t start, uint8_t end) {
    cursorStart_ = start;
    cursorEnd_ = end;
    Changed();
  }
  uint8_t CursorStart() const { return cursorStart_; }
  uint8_t CursorEnd() const { return cursorEnd_; }

  // Called after a write into Video(); the backend shows the change at most a
  // few dozen times a second (and always before waiting for a key).
  virtual void Changed() {}
  // Shows every change on the terminal now, whatever the redraw rate: before
  // a wait that reads no key, so that what stands on the screen meanwhile is
  // seen.
  virtual void Present() {}

  // True when a key is waiting in the keyboard buffer; does not read it.
  virtual bool KeyWaiting() = 0;
  // Waits for the next key and removes it from the buffer. The screen is
  // brought up to date first.
  virtual KeyPress ReadKey() = 0;
  // True when a key is there whenever one is read (a key script): a wait
  // that only polls the keyboard reads the next key as pressed meanwhile.
  virtual bool KeysOnRequest() const { return false; }

  // The console bell (character 7 written to the console).
  virtual void Bell() = 0;
  // A tone of hz for ms (already scaled by the caller's percentages).
  virtual void Tone(int hz, int ms) = 0;

  // Hands the terminal back to the user (before a command interpreter or
  // WP-Shell runs) and takes it again afterwards, redrawing everything.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // While suspended: clears the terminal and writes line (CP437) at its top in
  // the colours of attribute attr, then a line end, for the program that gets
  // the terminal next. This base writes the line plainly to standard output
  // when that is a terminal (letters outside ASCII as "?").
  virtual void WriteHandOverLine(const std::string& line, uint8_t attr);

  // Leaves the terminal as it was found. Safe to call more than once.
  virtual void Shutdown() = 0;

 private:
  Cell cells_[kScreenColumns * kScreenRows];
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  uint8_t cursorStart_ = 6;
  uint8_t cursorEnd_ = 7;
};

// The console in use. Until one is installed a headless console without keys
// is used (its ReadKey ends the run as when a key script runs out).
Console& TheConsole();
// Installs a console (nullptr: the one without keys); returns the previous
// one. A test swaps it for a scope with host::Scoped (host/seam.h).
std::unique_ptr<Console> Install(std::unique_ptr<Console> console);

}  // namespace host
