#pragma once
// DOS names: 8.3 validity, wildcard matching as the DOS directory search
// does it, and splitting a DOS path into drive and components.

#include <string>
#include <vector>

namespace host {

// ASCII upper case (a-z only).
std::string UpperAscii(std::string text);

// Whether name fits 8.3: 1-8 characters, optionally "." and 1-3 more, all of
// them characters DOS allows in a name (letters, digits and
// !#$%&'()-@^_`{}~).
bool IsShortName(const std::string& name);

// Whether name matches the DOS wildcard pattern: both are laid out as the
// 8 + 3 fields of a directory entry, "*" fills the rest of its field with
// "?", and "?" matches any character or the padding. Case-insensitive.
bool WildcardMatches(const std::string& pattern, const std::string& name);
bool HasWildcards(const std::string& text);

// A DOS path taken apart: its drive letter (upper case; 0 when none was
// given), whether it starts at the root, and its components with "/" and
// "\" both taken as separators, empty components dropped and trailing dots
// of a name removed ("KLANT." is KLANT).
struct DosPathParts {
  char drive = 0;
  bool absolute = false;
  std::vector<std::string> components;
};
DosPathParts SplitDosPath(const std::string& path);

// Components with "." dropped and ".." taking the one before it away (never
// above the root).
std::vector<std::string> NormaliseComponents(const std::vector<std::string>& components);

// Whether a path component holds a character DOS refuses in a file name
// (*?|<>"+=;,[] or a control character).
bool HasRefusedCharacter(const std::string& component);

// The device a last path component names ("CON", "NUL", "PRN", "AUX",
// "LPT1".."LPT9", "COM1".."COM4"; case-insensitive, no extension, with or
// without a trailing ":"), without the ":"; empty when it is a file name.
std::string DeviceName(const std::string& component);

}  // namespace host
