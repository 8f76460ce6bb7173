#include "host/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::string Utf8(char32_t ch) {
  std::string out;
  host::AppendUtf8(out, ch);
  return out;
}

TEST(Cp437, EveryCodeHasItsOwnCharacterAndComesBack) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    char32_t ch = host::Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(seen.insert(ch).second)
        << "code " << code << " shares U+" << std::hex << static_cast<uint32_t>(ch);
    uint8_t back = 0;
    ASSERT_TRUE(host::UnicodeToCp437(ch, back)) << "code " << code;
    EXPECT_EQ(back, code);
  }
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    uint8_t code;
    const char* glyph;  // as the terminal shows it
  };
  const Case cases[] = {
      {0x00, " "}, {0xFF, " "},  // shown as plain blanks
      {0x01, "☺"}, {0x07, "•"}, {0x0A, "◙"}, {0x18, "↑"}, {0x19, "↓"}, {0x1B, "←"}, {0x7F, "⌂"},
      {'A', "A"},  {'~', "~"},  {0x80, "Ç"}, {0x89, "ë"}, {0x8B, "ï"}, {0x82, "é"}, {0x94, "ö"},
      {0xB3, "│"}, {0xBA, "║"}, {0xC4, "─"}, {0xCD, "═"}, {0xDA, "┌"}, {0xC9, "╔"}, {0xBC, "╝"},
      {0xB0, "░"}, {0xDB, "█"}, {0xE1, "ß"}, {0xE6, "µ"}, {0xF8, "°"}, {0xFD, "²"}, {0xFE, "■"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(host::Cp437Glyph(c.code)), c.glyph) << "code " << int(c.code);
  EXPECT_EQ(static_cast<uint32_t>(host::Cp437ToUnicode(0xFF)), 0xA0u);
}

TEST(Cp437, TextRoundTripThroughUtf8) {
  std::string all;
  for (int code = 1; code < 255; ++code) all += static_cast<char>(code);
  EXPECT_EQ(host::Utf8ToCp437(host::Cp437ToUtf8(all)), all);
  EXPECT_EQ(host::Cp437ToUtf8("be\x89indigd"), "beëindigd");
  EXPECT_EQ(host::Cp437ToUtf8(std::string("a\0b\xFF", 4)), "a b ");
}

TEST(Cp437, Utf8InputThatCp437LacksOrThatIsMalformedIsLeftOut) {
  struct Case {
    const char* label;
    std::string utf8;
    std::string cp437;
  };
  const Case cases[] = {
      {"euro sign", "1€2", "12"},
      {"emoji (4 bytes)", "a\xF0\x9F\x98\x80z", "az"},
      {"lone continuation byte", "a\x80z", "az"},
      {"sequence broken off by ASCII keeps the ASCII", "\xC3z", "z"},
      {"truncated at the end", "z\xE2\x94", "z"},
      {"overlong form of '/'", "\xC0\xAF", ""},
      {"surrogate half", "\xED\xA0\x80", ""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", ""},
      {"look-alike: Greek beta for sharp s", "β", "\xE1"},
      {"look-alike: micro sign variants", "μµ", "\xE6\xE6"},
      {"no-break space is code 255", "\u00A0", "\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::Utf8ToCp437(c.utf8), c.cp437) << c.label;
}

TEST(Cp437, Utf8EncodingLengths) {
  EXPECT_EQ(Utf8(U'A'), "A");
  EXPECT_EQ(Utf8(U'\u00EB'), "\xC3\xAB");
  EXPECT_EQ(Utf8(U'\u2550'), "\xE2\x95\x90");
  EXPECT_EQ(Utf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

// Which texts are read as UTF-8: well-formed, and holding a byte above 127.
TEST(Cp437, TextIsUtf8OnlyWhenWellFormedWithAHighByte) {
  struct Case {
    const char* label;
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"plain ASCII stays CP437", "@60\nNaam:\n", false},
      {"box characters and e-diaeresis", "\xE2\x95\x94\xE2\x95\x90 Dani\xC3\xABl\n", true},
      {"CP437 box characters are no UTF-8", "\xC9\xCD\xCD\xBB\n", false},
      {"CP437 e-diaeresis alone", "Dani\x89l", false},
      {"one malformed byte spoils the file", "\xE2\x95\x94 Dani\x89l", false},
      {"a sequence cut off at the end", "ok \xE2\x95", false},
      {"a byte order mark alone", "\xEF\xBB\xBF@1", true},
  };
  for (const Case& c : cases) EXPECT_EQ(host::IsUtf8Text(c.text), c.utf8) << c.label;
}

TEST(Cp437, Utf8TextBecomesCp437WithAQuestionMarkForWhatItLacks) {
  struct Case {
    const char* label;
    std::string utf8;
    std::string cp437;
    bool complete;
  };
  const Case cases[] = {
      {"frame and e-diaeresis", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC3\xAB",
       "\xC9\xCD\xBB \x89", true},
      {"euro sign",
       "1\xE2\x82\xAC"
       "2",
       "1?2", false},
      {"emoji is one question mark", "a\xF0\x9F\x98\x80z", "a?z", false},
      {"tab and other ASCII control characters pass", "a\tb\x1A", "a\tb\x1A", true},
      {"byte order mark at the start is dropped", "\xEF\xBB\xBF@1", "@1", true},
      {"byte order mark inside is a character CP437 lacks", "a\xEF\xBB\xBF", "a?", false},
  };
  for (const Case& c : cases) {
    std::string cp437;
    EXPECT_EQ(host::Utf8TextToCp437(c.utf8, cp437), c.complete) << c.label;
    EXPECT_EQ(cp437, c.cp437) << c.label;
  }
}

}  // namespace
