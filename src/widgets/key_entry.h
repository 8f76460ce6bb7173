#pragma once
// The key-entry field of the search: completes the typed key from the index
// and shows the neighbouring keys in a window above and below the field.

#include <string>

#include "index/index_cursor.h"

// Lets the user enter a key of the cursor's index at (column, row), starting
// from the cursor's key (at most 30 characters of it). Returns the text
// entered, which the cursor keeps as its key, with the position and record
// of the entry found. A cancel key gives back the key and the record number
// from before.
std::string EnterKey(IndexCursor& cursor, int column, int row);
