#pragma once
// The session's position in the current index, and its current card.

#include "index/index_cursor.h"

// The cursor the main screen, navigation, the search and the card walks
// move through mainIndex. The card it stands on is the current card of the
// table (currentRecord) at every step.
extern IndexCursor mainCursor;
