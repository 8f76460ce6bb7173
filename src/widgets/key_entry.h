#pragma once
// The key-entry field of the search: completes the typed key from the index
// and shows the neighbouring keys in a window above and below the field.

#include <string>

#include "index/index_file.h"

// Lets the user enter a key of the open index at (column, row), starting from
// proposal (at most 30 characters). Returns the text entered; currentKey,
// currentRecord and the position are left on the entry found. A cancel key
// gives back the proposal and the record number from before.
std::string EnterKey(IndexFile& index, const std::string& proposal, int column, int row);
