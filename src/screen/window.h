#pragma once
// Framed windows that save what they cover. Each screen owns its Window
// record; windows are closed in the reverse order of opening.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "host/console.h"

// Frees the cells a window saved, taken with std::malloc: SaveArea writes
// every one of them before it is read, so they are not set beforehand.
struct FreeCells {
  void operator()(host::Cell* cells) const { std::free(cells); }
};

struct Window {
  // The outer rectangle including frame and margins; may reach off the screen.
  int8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool open = false;
  // The cells the window covered (the on-screen part of the rectangle, rows
  // top to bottom); empty when the heap could not hold them.
  std::unique_ptr<host::Cell[], FreeCells> saved;
};

// Opens a window whose inside is (x1, y1)-(x2, y2), clamped to the screen:
// the rectangle gets one blank column and the frame on each side and one row
// of frame above and below; it is saved, cleared in frameColour and framed
// (double when doubleFrame). currentAttribute is unchanged.
void OpenWindow(int x1, int y1, int x2, int y2, Window& window);
// Restores what the window covered (or clears it in normalColour when nothing
// was saved) and marks it closed; nothing when it is not open.
void CloseWindow(Window& window);
// Drops the saved area; the window's image stays on the screen.
void DiscardWindow(Window& window);
