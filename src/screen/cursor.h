#pragma once
// The look of the cursor and the record that saves the look of the screen:
// the current attribute and the cursor shape (start and end scan line).

#include <cstdint>

struct CursorState {
  uint8_t attribute = 7;
  uint8_t startLine = 6;
  uint8_t endLine = 7;
};

// The state taken when the screen layer started; put back when the program
// ends, around the command interpreter and before the program returns.
extern CursorState startupState;

// Take / put back currentAttribute and the cursor shape.
void SaveCursor(CursorState& state);
void RestoreCursor(const CursorState& state);
// Puts back startupState.
void RestoreStartupState();

// Underline (lines 6-7), block (lines 1-7), hidden (start line with bit 5).
void NormalCursor();
void BlockCursor();
void HideCursor();
void SetCursorShape(int startLine, int endLine);
