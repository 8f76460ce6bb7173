#pragma once
// The pieces of a configuration line that every section reader shares.

#include <cstdint>
#include <string>

// A yes/no item or line: yes when its first character, upper-cased, is "J" or "Y".
bool IsYes(const std::string& text);

// The number in characters 2-4 of a section ("@") or sub-number ("%") line,
// read by the number rule as a signed 16-bit value; 0 when none is there.
int MarkerNumber(const std::string& line);

// Whether a drive letter names a network drive (the table is then shared).
bool IsNetworkDriveLetter(char letter);

// The decimals a number of `width` columns can show: at most width - 2
// (room for a digit and the point), none below 3 columns.
uint8_t NumberDecimals(uint8_t width, uint8_t decimals);
