#pragma once
// Code page 437, the character set of the screen cells and of every text the
// program handles, and UTF-8, what the terminal and the key script speak.
// Codes 1-31 and 127 are their PC glyphs (☺ ☻ ♥ ... ⌂), not control
// characters.

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// The Unicode character of a CP437 code (0 -> U+0000, 255 -> U+00A0).
char32_t Cp437ToUnicode(uint8_t code);

// The glyph a screen cell shows: as Cp437ToUnicode, but 0 and 255 show as
// plain blanks.
char32_t Cp437Glyph(uint8_t code);

// The CP437 code of a Unicode character; false when CP437 lacks it. A few
// look-alikes map too (Greek beta -> ß 0xE1, micro sign variants -> 0xE6).
bool UnicodeToCp437(char32_t ch, uint8_t& code);

// Appends ch to out as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);

// The screen glyphs of a CP437 text, as UTF-8 (0 and 255 as blanks).
std::string Cp437ToUtf8(std::string_view cp437);

// A UTF-8 text as CP437; characters CP437 lacks and malformed bytes are
// left out.
std::string Utf8ToCp437(std::string_view utf8);

// Whether text is well-formed UTF-8 holding at least one byte above 127:
// a text that is read as UTF-8 rather than as CP437 bytes.
bool IsUtf8Text(std::string_view text);

// A well-formed UTF-8 text as CP437, a character CP437 lacks becoming "?"
// (a byte order mark at the very start is dropped). Answers false when such
// a character was replaced.
bool Utf8TextToCp437(std::string_view utf8, std::string& cp437);

// Decodes UTF-8 one byte at a time.
class Utf8Decoder {
 public:
  // kDone: ch holds the character. kInvalid: the bytes so far are malformed
  // and dropped. kBrokenOff: this byte broke off the sequence so far, which
  // is dropped; the byte itself was not consumed: feed it again.
  enum class Result { kNeedMore, kDone, kInvalid, kBrokenOff };
  Result Feed(uint8_t byte, char32_t& ch);
  bool Busy() const { return remaining_ > 0; }
  void Reset() { remaining_ = 0; }

 private:
  char32_t value_ = 0;
  char32_t minimum_ = 0;
  int remaining_ = 0;
};

}  // namespace host
