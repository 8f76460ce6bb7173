#include "screen/cursor.h"

#include "host/console.h"
#include "screen/video.h"

CursorState startupState;

void SaveCursor(CursorState& state) {
  host::Console& console = host::TheConsole();
  state.attribute = currentAttribute;
  state.startLine = console.CursorStart();
  state.endLine = console.CursorEnd();
}

void RestoreCursor(const CursorState& state) {
  currentAttribute = state.attribute;
  SetCursorShape(state.startLine, state.endLine);
}

void RestoreStartupState() { RestoreCursor(startupState); }

void NormalCursor() { SetCursorShape(6, 7); }
void BlockCursor() { SetCursorShape(1, 7); }
void HideCursor() { SetCursorShape(0x20, 0); }

void SetCursorShape(int startLine, int endLine) {
  host::TheConsole().SetCursorShape(static_cast<uint8_t>(startLine), static_cast<uint8_t>(endLine));
}
