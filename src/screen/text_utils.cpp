#include "screen/text_utils.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlankOrControl(char c) { return static_cast<uint8_t>(c) < 33; }

// Step 2 of the tolerant number rule: skip leading characters that may not
// start a number (never the last one), drop trailing ones that are not digits.
std::string NumberPart(const std::string& text, size_t maxLength, bool (*mayStart)(char)) {
  std::string s = text.substr(0, maxLength);
  size_t begin = 0;
  while (begin + 1 < s.size() && !mayStart(s[begin])) ++begin;
  size_t end = s.size();
  while (end > begin && !IsDigit(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

bool MayStartInteger(char c) { return c == '-' || IsDigit(c); }
bool MayStartReal(char c) { return c == '-' || c == ',' || c == '.' || IsDigit(c); }

// A real number written as [-]digits[.digits][(e|E)[+|-]digits] with at
// least one digit in the mantissa; the whole text must be used.
bool ParseReal(const std::string& s, double& value) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != s.size()) return false;
  errno = 0;
  value = std::strtod(s.c_str(), nullptr);
  return errno != ERANGE;
}

}  // namespace

std::string TrimRight(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsBlankOrControl(text[end - 1])) --end;
  return text.substr(0, end);
}

std::string TrimLeft(const std::string& text) {
  size_t begin = 0;
  while (begin + 1 < text.size() && IsBlankOrControl(text[begin])) ++begin;
  return text.substr(begin);
}

std::string Trim(const std::string& text) { return TrimRight(TrimLeft(text)); }

std::string PadTo(const std::string& text, int n) {
  size_t width = static_cast<size_t>(std::clamp(n, 0, 80));
  std::string result = text.substr(0, width);
  result.resize(width, ' ');
  return result;
}

std::string ZeroPad(const std::string& text, int width) {
  std::string result = text.substr(0, 40);
  for (char& c : result)
    if (static_cast<uint8_t>(c) <= 32) c = '0';
  size_t target = static_cast<size_t>(std::clamp(width, 0, 40));
  if (result.size() < target) result.insert(0, target - result.size(), '0');
  return result;
}

uint8_t UpperChar(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }
uint8_t LowerChar(uint8_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c; }

// Eight characters at a time: a byte below 128 whose low seven bits lie in
// a..z gets its 0x20 bit cleared (every other byte stays as it is). It runs
// for every key of an index build.
void UpperCase(std::string& text) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr uint64_t kTops = 0x8080808080808080ULL;
  constexpr uint64_t kFromA = 0x0101010101010101ULL * (0x80 - 'a');
  constexpr uint64_t kAboveZ = 0x0101010101010101ULL * (0x80 - 'z' - 1);
  char* c = text.data();
  size_t n = text.size();
  for (; n >= 8; n -= 8, c += 8) {
    uint64_t word;
    std::memcpy(&word, c, 8);
    const uint64_t low = word & kLow7;
    const uint64_t lower = ((low + kFromA) ^ (low + kAboveZ)) & ~word & kTops;
    word ^= lower >> 2;
    std::memcpy(c, &word, 8);
  }
  for (; n > 0; --n, ++c) *c = static_cast<char>(UpperChar(static_cast<uint8_t>(*c)));
}

void Capitalise(std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    text[i] = static_cast<char>(i == 0 ? UpperChar(c) : LowerChar(c));
  }
}

int32_t StrToIntDef(const std::string& text, int32_t fallback) {
  if (text.empty()) return fallback;
  std::string s = NumberPart(text, 30, MayStartInteger);
  size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (i == s.size()) return fallback;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return fallback;
    value = value * 10 + (s[i] - '0');
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return fallback;
  }
  if (s[0] == '-') value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return fallback;
  return static_cast<int32_t>(value);
}

double StrToRealDef(const std::string& text, double fallback) {
  if (text.empty()) return fallback;
  std::string s = NumberPart(text, 40, MayStartReal);
  std::replace(s.begin(), s.end(), ',', '.');
  double value = 0;
  return ParseReal(s, value) ? value : fallback;
}

int LastPos(const std::string& pattern, const std::string& text) {
  if (pattern.empty() || pattern.size() > text.size()) return 0;
  size_t found = text.rfind(pattern);
  return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

int NthPos(const std::string& pattern, const std::string& text, int n) {
  if (pattern.empty() || n < 1) return 0;
  size_t from = 0;
  for (int seen = 0;;) {
    size_t found = text.find(pattern, from);
    if (found == std::string::npos) return 0;
    if (++seen == n) return static_cast<int>(found) + 1;
    from = found + 1;  // occurrences may overlap
  }
}

std::string ItemText(const std::string& text, int n) {
  if (n < 1) return std::string();
  size_t begin = 0;
  for (int comma = 1; comma < n; ++comma) {
    size_t found = text.find(',', begin);
    if (found == std::string::npos) return std::string();
    begin = found + 1;
  }
  size_t end = text.find(',', begin);
  size_t length = (end == std::string::npos) ? text.size() - begin : end - begin;
  return text.substr(begin, std::min<size_t>(length, 80));
}

int32_t ItemValue(const std::string& text, int n) { return StrToIntDef(ItemText(text, n), 0); }

std::string ParseControlCodes(const std::string& text) {
  std::string rest = text.substr(0, 80);
  std::string result;
  size_t i = 0;
  while (i < rest.size()) {
    if (rest[i] == '<') {
      size_t close = rest.find('>', i + 1);
      if (close == std::string::npos) {
        ++i;  // a lone "<" is dropped
        continue;
      }
      int32_t code = StrToIntDef(rest.substr(i + 1, close - i - 1), -1);
      if (code >= 0 && code <= 255) result += static_cast<char>(code);
      i = close + 1;
    } else {
      result += rest[i++];
    }
  }
  return result.substr(0, 40);
}

int WordWrap(std::string& text, int& width) {
  // Positions below are 0-based; start is the first character of the line.
  size_t max = static_cast<size_t>(std::max(width, 3));
  int breaks = 0;
  size_t start = 0;
  size_t widest = 1;
  while (text.size() - start > max) {
    size_t end = start + max;  // first character beyond a full line
    size_t at = end;
    while (at > start && text[at] != ' ') --at;
    size_t breakAt = end;
    if (at > start) {
      text.erase(at, 1);
      breakAt = at;
    }
    widest = std::max(widest, breakAt - start);
    text.insert(breakAt, "\r\n");
    ++breaks;
    start = breakAt + 2;
  }
  widest = std::max(widest, text.size() - start);
  width = static_cast<int>(widest);
  return breaks;
}
