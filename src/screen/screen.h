#pragma once
// The screen layer: cells, colours, cursor, lines, windows, text output,
// beeps and the message box.

#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/lines.h"
#include "screen/message_box.h"
#include "screen/text_output.h"
#include "screen/video.h"
#include "screen/window.h"

// Screen start-up: takes startupState, adds the exit step that puts it back,
// loads the palette defaults and switches to normalColour.
void InitScreen();
// The same state without touching the exit steps (for tests).
void ResetScreen();
