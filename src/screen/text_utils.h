#pragma once
// Small text operations shared by every module: trimming, filling to a width,
// case conversion, the tolerant number rule of configuration lines,
// comma-separated items, printer control codes and the word wrap of the
// message box. Texts hold CP437 bytes; positions count from 1 and 0 means
// "not found".

#include <cstdint>
#include <string>

// Removes trailing characters with codes below 33.
std::string TrimRight(const std::string& text);
// Removes leading characters with codes below 33 but never the last one: a
// text of only blanks keeps one blank.
std::string TrimLeft(const std::string& text);
// TrimLeft, then TrimRight (a text of only blanks becomes empty).
std::string Trim(const std::string& text);

// Exactly n characters (n above 80 counts as 80, below 0 as 0): cut, or
// filled with blanks on the right.
std::string PadTo(const std::string& text, int n);
// Every character with code 32 or below becomes "0", then "0" is put in front
// until the length reaches width (at most 40). The text is cut to 40.
std::string ZeroPad(const std::string& text, int width);

// a-z become A-Z, every other character is left alone.
uint8_t UpperChar(uint8_t c);
// A-Z become a-z, every other character is left alone.
uint8_t LowerChar(uint8_t c);
void UpperCase(std::string& text);
// First character upper-cased, all others lower-cased.
void Capitalise(std::string& text);

// The tolerant number rule: leading characters that are neither "-" nor a
// digit are skipped (never the last one), trailing non-digits dropped, the
// rest converted as a signed 32-bit number; anything else gives fallback.
// Only the first 30 characters are looked at.
int32_t StrToIntDef(const std::string& text, int32_t fallback);
// The same for a real number: "," "-" "." and digits may start it, a digit
// ends it, "," counts as ".". Only the first 40 characters are looked at.
double StrToRealDef(const std::string& text, double fallback);

// Position of the last (possibly overlapping) occurrence of pattern in text.
int LastPos(const std::string& pattern, const std::string& text);
// Position of the n-th (possibly overlapping) occurrence; 0 when there are
// fewer, when n < 1 or the pattern is empty.
int NthPos(const std::string& pattern, const std::string& text, int n);

// The n-th item of a comma-separated list (at most 80 characters); empty for
// n < 1 or when the list has fewer items.
std::string ItemText(const std::string& text, int n);
// StrToIntDef of the n-th item with default 0.
int32_t ItemValue(const std::string& text, int n);

// Decimal character codes between angle brackets become those characters
// ("<27>E" is Escape, "E"); codes outside 0-255 or non-numbers are dropped, a
// "<" without ">" is dropped. The text is cut to 80 first, the result to 40.
std::string ParseControlCodes(const std::string& text);

// Wraps text in place to lines of at most width characters: each line break
// replaces the last blank (code 32; codes 0 and 255 are not blanks) before the
// limit, or cuts the word hard, and is written as CR LF. Width below 3 counts
// as 3; on return width holds the widest line. Returns the number of breaks.
int WordWrap(std::string& text, int& width);
