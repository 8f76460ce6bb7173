#pragma once
// The one-line field editor used for every typed answer. Its state is global
// so that the edit hook (called on every turn, before the field is drawn) can
// follow the typing.

#include <string>

#include "screen/keyboard.h"

extern std::string editText;    // the text being edited (at most 80 characters)
extern int editPos;             // cursor position in it, from 1
extern bool insertMode;         // insert (true, underline cursor) or overwrite; kept between calls
extern bool fieldChanged;       // the last edit ended with a text other than its proposal
extern bool fieldFull;          // no room for another character this turn
extern bool replaceOnFirstKey;  // the next printable key replaces the proposal

void SetEditHook(KeyProcedure hook);
void ClearEditHook();

// Edits proposal (cut to |width|, at most 80) at (column, row) in fieldColour
// until a key of acceptKeys/acceptExtKeys or cancelKeys/cancelExtKeys ends
// it; a positive width makes the first printable key replace the proposal.
// Returns the text (the cut proposal when cancelled); the caller looks at
// lastKey/lastExtKey for the key that ended it.
std::string EditLine(const std::string& proposal, int column, int row, int width);

// Editor start-up: insert mode, no hook, fieldChanged false.
void InitLineEditor();
