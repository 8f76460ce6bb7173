#pragma once
// Bytes as lower-case hexadecimal digits, two a byte: what a test prints when
// two files or texts that should be equal are not, so the difference shows.

#include <string>

inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}
