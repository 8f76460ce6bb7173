/*
 * Checks how code pages are named, and how text goes from bytes to characters and back. The first
 * tests find a page from a typed name, the text of a .CPG file or a table's language driver byte.
 * The others decode bytes for the screen, ask whether a character fits one cell, encode single
 * characters and convert printed text to UTF-8. Most are tables of cases whose failures print the
 * input concerned.
 */
#include "host/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cp437.h"

namespace {

using host::CodePage;

// Also used for .CPG texts, where name holds the contents of the file. The page counts only when
// known is true.
struct NameCase {
  const char* name;
  bool known;
  CodePage page;
};

TEST(CodePageTest, NamesAsCommandLinesAndCpgFilesWriteThem) {
  // Case, blanks at the ends and the separator after a prefix do not matter. An ISO 8859 part is
  // added to 28590, so part 15 gives 28605. The number must match in full: "12520" is not taken as
  // 1252.
  const NameCase cases[] = {
      {"UTF-8", true, host::kUtf8},
      {"utf8", true, host::kUtf8},
      {" UTF-8 ", true, host::kUtf8},
      {"65001", true, host::kUtf8},
      {"1252", true, 1252},
      {"850", true, 850},
      {"CP850", true, 850},
      {"cp 850", true, 850},
      {"IBM437", true, 437},
      {"OEM 866", true, 866},
      {"ANSI 1252", true, 1252},
      {"ansi_1251", true, 1251},
      {"Windows-1250", true, 1250},
      {"ISO-8859-1", true, 28591},
      {"88591", true, 28591},
      {"ISO8859_15", true, 28605},
      {"8859-3", false, 0},
      {"", false, 0},
      {"CP", false, 0},
      {"12520", false, 0},
      {"1252x", false, 0},
      {"UTF-16", false, 0},
      {"CP932", false, 0},
      {"-850", false, 0},
  };
  for (const NameCase& c : cases) {
    CodePage page = 0;
    EXPECT_EQ(host::ParseCodePageName(c.name, page), c.known) << c.name;
    // A refused name is checked for its result alone, not for what it leaves in page.
    if (c.known) {
      EXPECT_EQ(page, c.page) << c.name;
    }
  }
}

TEST(CodePageTest, ACpgFileNamesItsPageOnItsFirstLine) {
  // A UTF-8 byte order mark is skipped and later lines are ignored. An empty first line is refused
  // even when the second names a page.
  const NameCase cases[] = {
      {"1252\r\n", true, 1252},
      {"\xEF\xBB\xBFUTF-8\n", true, host::kUtf8},
      {"850\nUTF-8\n", true, 850},
      {"\n850\n", false, 0},
  };
  for (const NameCase& c : cases) {
    CodePage page = 0;
    EXPECT_EQ(host::ParseCpgText(c.name, page), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(page, c.page) << c.name;
    }
  }
}

TEST(CodePageTest, LanguageDriverIds) {
  const std::pair<uint8_t, CodePage> cases[] = {
      {0x00, 437}, {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x08, 865},
      {0x09, 437}, {0x0A, 850},  {0x26, 866},  {0x57, 1252}, {0x64, 852},
      {0x65, 866}, {0xC8, 1250}, {0xC9, 1251}, {0x4D, 437},  {0xFF, 437},
  };
  for (const auto& [id, page] : cases)
    EXPECT_EQ(host::CodePageOfLanguageDriver(id), page) << int(id);
}

// Decoding gives at most one character a byte, so the buffer starts at the byte count and is then
// cut to the count returned: "ab\xE2\x82" starts at 4 and ends at 2.
std::u32string Shown(CodePage page, const std::string& bytes) {
  std::vector<char32_t> chars(bytes.size());
  chars.resize(host::DecodeShown(page, bytes, chars.data()));
  return std::u32string(chars.begin(), chars.end());
}

TEST(CodePageTest, BytesShowAsTheirCharacters) {
  struct Case {
    const char* label;
    CodePage page;
    std::string bytes;
    std::u32string shown;
  };
  // Literals are split where a hex escape would swallow the next letter, as in "\xFF" before "b".
  // A broken sequence costs one U+FFFD, and the byte that broke it is still decoded.
  const Case cases[] = {
      {"CP850", 850, "\x9Drsted S\xC6o", U"Ørsted São"},
      {"CP1252", 1252, "Caf\xE9 \x80", U"Café €"},
      {"control bytes keep their PC glyphs", 1252, "\x01\x7F", U"☺⌂"},
      {"a byte CP1252 does not define shows as in CP437", 1252, "\x81", U"ü"},
      {"UTF-8, one character a sequence", host::kUtf8, "Caf\xC3\xA9!", U"Café!"},
      {"UTF-8 cut at the end shows nothing of it", host::kUtf8, "ab\xE2\x82", U"ab"},
      {"UTF-8 malformed byte", host::kUtf8,
       "a\xFF"
       "b",
       U"a\uFFFDb"},
      {"UTF-8 sequence broken off", host::kUtf8,
       "\xC3"
       "a",
       U"\uFFFDa"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.page, c.bytes), c.shown) << c.label;
}

TEST(CodePageTest, OnlyCharactersOfOneColumnFillACell) {
  // The refused ones are a wide character, two combining marks and a control code.
  const std::pair<char32_t, bool> cases[] = {
      {U'A', true},       {U'\u00D8', true},  {U'\u0416', true},  {U'\u20AC', true},
      {U'\u65E5', false}, {U'\u0301', false}, {U'\u0E31', false}, {U'\u0007', false},
  };
  for (const auto& [ch, one] : cases) EXPECT_EQ(host::TakesOneCell(ch), one) << uint32_t(ch);
}

TEST(CodePageTest, CharactersBecomeTheBytesOfAPage) {
  struct Case {
    CodePage page;
    char32_t ch;
    bool has;
    std::string bytes;
  };
  const Case cases[] = {
      {850, U'Ø', true, "\x9D"},
      {437, U'Ø', false, ""},
      {1252, U'€', true, "\x80"},
      {866, U'ж', true, "\xA6"},
      {1252, U'ж', false, ""},
      {850, U'R', true, "R"},
      {host::kUtf8, U'Ø', true, "\xC3\x98"},
  };
  // A character the page lacks must leave bytes empty as well as return false.
  for (const Case& c : cases) {
    std::string bytes;
    EXPECT_EQ(host::EncodeInCodePage(c.page, c.ch, bytes), c.has) << uint32_t(c.ch);
    EXPECT_EQ(bytes, c.bytes) << uint32_t(c.ch);
  }
}

TEST(CodePageTest, PrintedTextKeepsControlBytes) {
  std::string out;
  host::AppendShownUtf8(850,
                        "\x1B"
                        "E\x9D\r\n\x0C",
                        out);
  // ESC, CR, LF and form feed pass unchanged, where the screen decoding above turns control bytes
  // into glyphs.
  EXPECT_EQ(out,
            "\x1B"
            "EØ\r\n\x0C");
  out.clear();
  // A sequence that crosses the end of a piece of the conversion stays whole.
  std::string text = std::string(255, 'a') + "\xC3\xA9";
  // The two bytes of é stand at offsets 255 and 256, so a cut after 256 bytes would fall between
  // them.
  host::AppendShownUtf8(host::kUtf8, text, out);
  EXPECT_EQ(out, std::string(255, 'a') + "é");
}

}  // namespace
