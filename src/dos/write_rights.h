#pragma once
// Whether a directory may be written: a scratch file TESTRGHT.<n> is created
// there and deleted again.

#include <string>

// True when a file could be created in the directory part of path. Silent
// except for hardware errors (the retry question with "Test schrijfrechten").
bool TestWriteRights(const std::string& path);
