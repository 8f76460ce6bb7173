#include "host/console.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

host::Cell GlyphCell(char32_t ch) { return host::Cell{'?', 7, host::GlyphCode(ch)}; }

TEST(CellGlyphTest, AGlyphCodeShowsItsCharacterAgain) {
  // Up to U+FFFF a character is its own code; beyond it one from the table.
  for (char32_t ch :
       {U'\u00D8', U'\u20AC', U'\uFFFD', U'\U00010000', U'\U0001D400', U'\U0010FFFF'}) {
    EXPECT_EQ(host::CellGlyph(GlyphCell(ch)), ch) << uint32_t(ch);
  }
  EXPECT_EQ(host::GlyphCode(U'\u00D8'), 0xD8);
  // The same character keeps its code, another gets its own: cells compare
  // by code when the terminal looks for what changed.
  EXPECT_EQ(host::GlyphCode(U'\U0001D400'), host::GlyphCode(U'\U0001D400'));
  EXPECT_NE(host::GlyphCode(U'\U0001D400'), host::GlyphCode(U'\U0001D401'));
  // A surrogate is no character: it shows as U+FFFD, not as a table entry.
  EXPECT_EQ(host::GlyphCode(char32_t{0xD800}), 0xFFFD);
  EXPECT_EQ(host::GlyphCode(char32_t{0xDFFF}), 0xFFFD);
  // A cell without glyph shows its CP437 code.
  EXPECT_EQ(host::CellGlyph(host::Cell{0x9D, 7}), U'\u00A5');
}

TEST(CellGlyphTest, PlainCellsHaveNoGlyph) {
  host::Cell cell = GlyphCell(U'\U0001D400');
  host::SetPlainCell(cell, 0xC9, 0x1E);
  EXPECT_EQ(cell.ch, 0xC9);
  EXPECT_EQ(cell.attr, 0x1E);
  EXPECT_EQ(cell.glyph, 0);
  EXPECT_EQ(host::CellGlyph(cell), U'\u2554');
}

// In a child process: the table it fills is the child's own.
TEST(CellGlyphDeathTest, CharactersBeyondTheTableShowAsReplacement) {
  EXPECT_EXIT(
      {
        const uint16_t first = host::GlyphCode(U'\U0001D400');
        char32_t ch = U'\U00020000';
        while (host::GlyphCode(ch) != 0xFFFD && ch < U'\U00030000') ++ch;
        bool ok = ch - U'\U00020000' < 2048 && ch - U'\U00020000' > 2000;
        ok = ok && host::CellGlyph(GlyphCell(ch + 1)) == U'\uFFFD';
        // What the table holds keeps showing, the first and the last.
        ok = ok && host::CellGlyph(host::Cell{'?', 7, first}) == U'\U0001D400';
        ok = ok && host::CellGlyph(GlyphCell(ch - 1)) == ch - 1;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
