#include <gtest/gtest.h>

#include "screen/screen.h"
#include "support/fake_console.h"

namespace {

class WindowTest : public FakeConsoleTest {
 protected:
  // A background in which every cell differs from its neighbours.
  void Background() {
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        console().At(column, row) = host::Cell{uint8_t('A' + (column + row) % 26), uint8_t(row)};
  }
  bool ShowsBackground() {
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        host::Cell c = console().At(column, row);
        if (c.ch != 'A' + (column + row) % 26 || c.attr != row) return false;
      }
    return true;
  }
};

TEST_F(WindowTest, OpensFramedWithMarginsAndRestoresWhatItCovered) {
  Background();
  currentAttribute = 0x5C;
  Window window;
  OpenWindow(10, 5, 14, 6, window);
  EXPECT_TRUE(window.open);
  EXPECT_EQ(window.x1, 8);
  EXPECT_EQ(window.y1, 4);
  EXPECT_EQ(window.x2, 16);
  EXPECT_EQ(window.y2, 7);
  EXPECT_EQ(console().Text(8, 4, 9), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(console().Text(8, 5, 9), "\xB3       \xB3");
  EXPECT_EQ(console().Text(8, 7, 9), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(console().Attr(12, 5), frameColour);
  EXPECT_EQ(console().Attr(8, 4), frameColour);
  EXPECT_EQ(currentAttribute, 0x5C);
  EXPECT_EQ(console().At(7, 5).ch, 'A' + (7 + 5) % 26);

  CloseWindow(window);
  EXPECT_FALSE(window.open);
  EXPECT_TRUE(ShowsBackground());
  EXPECT_EQ(currentAttribute, 0x5C);
  CloseWindow(window);  // a closed window: nothing
  EXPECT_TRUE(ShowsBackground());
}

TEST_F(WindowTest, TableTextUnderAWindowComesBack) {
  Background();
  currentAttribute = 0x1E;
  WriteTableText("\xC3\x98\xF0\x9D\x90\x80", host::kUtf8, 10, 5);  // Ø, U+1D400
  Window window;
  OpenWindow(9, 5, 14, 6, window);
  EXPECT_EQ(console().At(11, 5).glyph, 0);  // the window's blank inside
  CloseWindow(window);
  EXPECT_EQ(host::CellGlyph(console().At(10, 5)), U'\u00D8');
  EXPECT_EQ(host::CellGlyph(console().At(11, 5)), U'\U0001D400');
  EXPECT_EQ(console().At(11, 5).ch, '?');
  EXPECT_EQ(console().At(11, 5).attr, 0x1E);
  EXPECT_EQ(console().At(12, 5).ch, ' ');
  EXPECT_EQ(console().At(9, 5).ch, 'A' + (9 + 5) % 26);
}

TEST_F(WindowTest, NestedWindowsCloseLastOpenedFirst) {
  Background();
  Window outer, inner;
  OpenWindow(5, 5, 30, 12, outer);
  WriteAt("buiten", 5, 5);
  OpenWindow(20, 8, 50, 15, inner);
  doubleFrame = true;
  Window third;
  OpenWindow(60, 20, 70, 22, third);
  doubleFrame = false;
  EXPECT_EQ(console().At(58, 19).ch, 0xC9);
  CloseWindow(third);
  CloseWindow(inner);
  EXPECT_EQ(console().Text(5, 5, 6), "buiten");
  EXPECT_EQ(console().At(3, 4).ch, 0xDA);
  CloseWindow(outer);
  EXPECT_TRUE(ShowsBackground());
}

TEST_F(WindowTest, CornersAreClampedAndFrameCellsOffTheScreenNotDrawn) {
  Background();
  Window bar;
  OpenWindow(1, 1, 80, 1, bar);  // the menu bar's window
  EXPECT_EQ(bar.x1, -1);
  EXPECT_EQ(bar.y1, 0);
  EXPECT_EQ(bar.x2, 82);
  EXPECT_EQ(bar.y2, 2);
  EXPECT_EQ(console().Row(1), std::string(80, ' '));
  EXPECT_EQ(console().Row(2), std::string(80, '\xC4'));
  CloseWindow(bar);
  EXPECT_TRUE(ShowsBackground());

  Window big;
  OpenWindow(-20, -5, 100, 40, big);
  EXPECT_EQ(big.x1, -1);
  EXPECT_EQ(big.y2, 26);
  CloseWindow(big);
  EXPECT_TRUE(ShowsBackground());
}

TEST_F(WindowTest, DiscardedWindowStaysAndIsClearedOnClose) {
  Background();
  Window window;
  OpenWindow(10, 10, 12, 10, window);
  DiscardWindow(window);
  EXPECT_EQ(console().At(8, 9).ch, 0xDA);
  EXPECT_TRUE(window.open);
  CloseWindow(window);  // nothing saved: cleared in normalColour
  EXPECT_EQ(console().Text(8, 9, 7), "       ");
  EXPECT_EQ(console().Attr(8, 9), normalColour);
  EXPECT_EQ(console().At(7, 9).ch, 'A' + (7 + 9) % 26);
  EXPECT_FALSE(window.open);
}

TEST_F(WindowTest, TextOutputWrapsAndScrollsInsideItsWindow) {
  console().Fill('.', 7);
  SetTextWindow(11, 3, 15, 4);
  EXPECT_EQ(console().CursorColumn(), 11);
  currentAttribute = 0x1F;
  TextWrite("abcdefg");
  EXPECT_EQ(console().Text(10, 3, 7), ".abcde.");
  EXPECT_EQ(console().Text(10, 4, 4), ".fg.");
  EXPECT_EQ(TextWhereX(), 3);
  EXPECT_EQ(TextWhereY(), 2);
  TextWrite("\r\nxy");  // scrolls the window up by one line
  EXPECT_EQ(console().Text(10, 3, 7), ".fg....");
  EXPECT_EQ(console().Text(10, 4, 7), ".xy   .");
  EXPECT_EQ(console().Attr(14, 4), 0x1F);
  EXPECT_EQ(console().Text(10, 2, 7), ".......");
  EXPECT_EQ(console().Text(10, 5, 7), ".......");

  TextWrite("\b\bQ\a");
  EXPECT_EQ(console().Text(11, 4, 2), "Qy");
  EXPECT_EQ(console().bells, 1);

  TextGotoXY(5, 1);
  EXPECT_EQ(console().CursorColumn(), 15);
  TextGotoXY(6, 1);  // outside the window: ignored
  EXPECT_EQ(console().CursorColumn(), 15);
  TextGotoXY(2, 1);
  ClearToEndOfLine();
  EXPECT_EQ(console().Text(10, 3, 7), ".f    .");
  ClearScreen();
  EXPECT_EQ(console().Text(10, 4, 7), ".     .");
  EXPECT_EQ(console().CursorRow(), 3);

  FullTextWindow();
  TextGotoXY(80, 25);
  TextWrite("z");  // the last cell: the whole screen scrolls
  EXPECT_EQ(console().At(80, 24).ch, 'z');
  EXPECT_EQ(console().CursorColumn(), 1);
  EXPECT_EQ(console().CursorRow(), 25);
}

}  // namespace
