#pragma once
// The directory question: the line editor on a directory path that only
// accepts an existing directory, proposing the nearest existing parent.

#include <string>

// Returns the chosen directory (full, upper-case, ending in "\"), or, when
// the input was cancelled, the default trimmed ("." when empty).
std::string EditDirectory(const std::string& defaultPath, int column, int row, int width);
