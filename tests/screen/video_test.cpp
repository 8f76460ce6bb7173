#include <gtest/gtest.h>

#include <vector>

#include "screen/screen.h"
#include "support/fake_console.h"

namespace {

class VideoTest : public FakeConsoleTest {};

TEST_F(VideoTest, WriteAtPlacesTextAndCursor) {
  struct Case {
    int column, row, length;
    int cursorColumn, cursorRow;
  } cases[] = {
      {75, 3, 10, 5, 4},  // past column 80 the cursor goes on to the next row
      {1, 1, 3, 4, 1},
      {71, 25, 10, 1, 1},  // past row 25 it goes to row 1
      {10, 5, 0, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column * 100 + c.row);
    console().Fill('.', 7);
    currentAttribute = 0x1E;
    WriteAt(std::string(static_cast<size_t>(c.length), 'x'), c.column, c.row);
    EXPECT_EQ(console().CursorColumn(), c.cursorColumn);
    EXPECT_EQ(console().CursorRow(), c.cursorRow);
    if (c.length > 0) {
      EXPECT_EQ(console().At(c.column, c.row).ch, 'x');
      EXPECT_EQ(console().Attr(c.column, c.row), 0x1E);
    }
  }
}

TEST_F(VideoTest, WriteAtPastColumn80ContinuesOnTheNextRow) {
  console().Fill('.', 7);
  WriteAt("1234567890", 75, 3);
  EXPECT_EQ(console().Text(74, 3, 7), ".123456");
  EXPECT_EQ(console().Text(1, 4, 5), "7890.");
}

TEST_F(VideoTest, TableTextFillsOneCellAByteWithItsCharacters) {
  struct Case {
    const char* label;
    host::CodePage page;
    std::string bytes;
    std::vector<host::Cell> cells;  // from column 10 on; the cell after is untouched
  } cases[] = {
      {"CP437 as stored",
       host::kCp437,
       "\x9D"
       "a",
       {{0x9D, 0x1E}, {'a', 0x1E}}},
      {"CP850: a letter CP437 has takes its code, another is itself",
       850,
       "\x9D\x82",
       {{'?', 0x1E, U'\u00D8'}, {0x82, 0x1E}}},
      {"UTF-8: blanks fill the cells a character of several bytes saves",
       host::kUtf8,
       "\xC3\x98x",
       {{'?', 0x1E, U'\u00D8'}, {'x', 0x1E}, {' ', 0x1E}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    console().Fill('.', 7);
    currentAttribute = 0x1E;
    WriteTableText(c.bytes, c.page, 10, 3);
    for (size_t i = 0; i < c.cells.size(); ++i) {
      const host::Cell& cell = console().At(10 + int(i), 3);
      EXPECT_EQ(cell.ch, c.cells[i].ch) << i;
      EXPECT_EQ(cell.attr, c.cells[i].attr) << i;
      EXPECT_EQ(cell.glyph, c.cells[i].glyph) << i;
    }
    EXPECT_EQ(console().At(10 + int(c.cells.size()), 3).ch, '.');
    EXPECT_EQ(console().CursorColumn(), 10 + int(c.bytes.size()));
  }
}

TEST_F(VideoTest, WritesOffTheScreenAreSkipped) {
  console().Fill('.', 7);
  console().SetCursorPosition(7, 7);
  for (auto [column, row] : std::vector<std::pair<int, int>>{{0, 1}, {81, 1}, {1, 0}, {1, 26}}) {
    WriteAt("abc", column, row);
    PaintAttribute(column, row, 5);
  }
  WriteRowText("abc", 0);
  WriteRowText("abc", 26);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(console().Row(row), std::string(80, '.'));
  EXPECT_EQ(console().CursorColumn(), 7);
  // the end of the screen is not passed either
  WriteAt("1234567890", 75, 25);
  EXPECT_EQ(console().Text(75, 25, 6), "123456");
  EXPECT_EQ(console().Text(1, 1, 4), "....");
}

TEST_F(VideoTest, WriteRowTextAndPaintAttribute) {
  WriteRowText("regel", 25);
  EXPECT_EQ(console().Text(1, 25, 5), "regel");
  EXPECT_EQ(console().CursorColumn(), 1);
  EXPECT_EQ(console().CursorRow(), 1);

  console().Fill('c', 7);
  currentAttribute = 0x70;
  PaintAttribute(79, 2, 4);
  EXPECT_EQ(console().Attr(78, 2), 7);
  EXPECT_EQ(console().Attr(79, 2), 0x70);
  EXPECT_EQ(console().Attr(2, 3), 0x70);
  EXPECT_EQ(console().Attr(3, 3), 7);
  EXPECT_EQ(console().At(79, 2).ch, 'c');
  PaintAttribute(80, 25, 10);  // stops at the last cell
  EXPECT_EQ(console().Attr(80, 25), 0x70);
}

// Each row r of the screen filled with the letter 'a' + r - 1.
void FillRows(FakeConsole& console) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      console.At(column, row) = host::Cell{uint8_t('a' + row - 1), 7};
}

TEST_F(VideoTest, ScrollingMovesTheRectangleOnly) {
  FillRows(console());
  currentAttribute = 0x17;
  ScrollUp(5, 2, 10, 5, 1);
  EXPECT_EQ(console().Text(4, 2, 8), "bccccccb");
  EXPECT_EQ(console().Text(5, 4, 6), "eeeeee");
  EXPECT_EQ(console().Text(5, 5, 6), "      ");
  EXPECT_EQ(console().Attr(5, 5), 0x17);
  EXPECT_EQ(console().Text(5, 6, 6), "ffffff");

  FillRows(console());
  ScrollRowsDown(1, 3, 2);
  EXPECT_EQ(console().RowTrimmed(1), "");
  EXPECT_EQ(console().RowTrimmed(2), "");
  EXPECT_EQ(console().Row(3), std::string(80, 'a'));
  EXPECT_EQ(console().Row(4), std::string(80, 'd'));

  // lines 0 clears; crossed and off-screen corners are clamped and raised
  FillRows(console());
  ScrollUp(0, 24, -3, 30, 0);
  EXPECT_EQ(console().Text(1, 24, 2), " x");
  EXPECT_EQ(console().Text(1, 25, 2), " y");
  EXPECT_EQ(console().Text(1, 23, 1), "w");

  FillRows(console());
  ScrollRowsUp(20, 25, 9);  // more lines than rows clears
  for (int row = 20; row <= 25; ++row) EXPECT_EQ(console().RowTrimmed(row), "");
  EXPECT_EQ(console().Row(19)[0], 's');
}

// The rows a filled scroll frees take the fill's rows in order; a count
// that would move nothing or everything leaves the screen alone.
TEST_F(VideoTest, FilledScrollsPutTheFillInTheRowsFreed) {
  std::vector<host::Cell> fill(2 * 80);
  for (int i = 0; i < 80; ++i) {
    fill[i] = host::Cell{'1', 0x70};
    fill[80 + i] = host::Cell{'2', 0x70};
  }
  struct Case {
    bool up;
    int top, bottom, lines;
    const char* rows;  // the first letters of rows 1-6 afterwards
  };
  for (const Case& c : std::vector<Case>{{true, 2, 5, 2, "ade12f"},
                                         {false, 2, 5, 2, "a12bcf"},
                                         {true, 2, 5, 1, "acde1f"},
                                         {false, 2, 5, 1, "a1bcdf"},
                                         {true, 2, 5, 4, "abcdef"},
                                         {false, 2, 5, 0, "abcdef"},
                                         {true, 5, 2, 1, "abcdef"}}) {
    FillRows(console());
    if (c.up)
      ScrollRowsUpFilled(c.top, c.bottom, c.lines, fill.data());
    else
      ScrollRowsDownFilled(c.top, c.bottom, c.lines, fill.data());
    for (int row = 1; row <= 6; ++row) {
      const char first = c.rows[row - 1];
      EXPECT_EQ(console().Row(row), std::string(80, first))
          << (c.up ? "up " : "down ") << c.top << "-" << c.bottom << " by " << c.lines << ", row "
          << row;
      if (first == '1' || first == '2') {
        EXPECT_EQ(console().Attr(80, row), 0x70) << row;
      }
    }
  }
}

TEST_F(VideoTest, ACharacterBeyondU10000TakesOneCellAndMovesWithIt) {
  console().Fill('.', 7);
  currentAttribute = 0x1E;
  // U+1D400 (four bytes in UTF-8), then x; blanks fill the bytes saved.
  WriteTableText("\xF0\x9D\x90\x80x", host::kUtf8, 10, 3);
  EXPECT_EQ(console().At(10, 3).ch, '?');
  EXPECT_EQ(console().Attr(10, 3), 0x1E);
  EXPECT_EQ(host::CellGlyph(console().At(10, 3)), U'\U0001D400');
  EXPECT_EQ(console().Text(11, 3, 6), "x   ..");

  ScrollUp(1, 2, 80, 4, 1);
  EXPECT_EQ(host::CellGlyph(console().At(10, 2)), U'\U0001D400');
  EXPECT_EQ(console().At(10, 2).attr, 0x1E);
  EXPECT_EQ(console().At(10, 3).ch, '.');   // row 4 moved up
  EXPECT_EQ(console().At(10, 4).glyph, 0);  // blanked
  ScrollRowsDown(2, 3, 1);
  EXPECT_EQ(host::CellGlyph(console().At(10, 3)), U'\U0001D400');
  EXPECT_EQ(host::CellGlyph(console().At(10, 2)), U' ');

  // Writing over it leaves no glyph behind.
  WriteAt("ab", 9, 3);
  EXPECT_EQ(console().At(10, 3).glyph, 0);
  EXPECT_EQ(host::CellGlyph(console().At(10, 3)), U'b');
}

TEST_F(VideoTest, SaveAndRestoreAreaRoundTrip) {
  FillRows(console());
  std::vector<host::Cell> buffer(static_cast<size_t>(AreaCells(78, 24, 90, 30)));
  ASSERT_EQ(buffer.size(), 3u * 2u);  // clamped to columns 78-80, rows 24-25
  SaveArea(78, 24, 90, 30, buffer.data());
  EXPECT_EQ(buffer[0].ch, 'x');
  EXPECT_EQ(buffer[3].ch, 'y');
  console().Fill(' ', 7);
  RestoreArea(78, 24, 90, 30, buffer.data());
  EXPECT_EQ(console().Text(77, 24, 4), " xxx");
  EXPECT_EQ(console().Text(78, 25, 3), "yyy");
  EXPECT_EQ(AreaCells(1, 5, 1, 4), 0);
}

TEST_F(VideoTest, LinesAndFrames) {
  console().Fill(' ', 7);
  currentAttribute = 0x0A;
  DrawFrame(2, 2, 6, 5);
  EXPECT_EQ(console().Text(2, 2, 5), "\xDA\xC4\xC4\xC4\xBF");
  EXPECT_EQ(console().Text(2, 3, 5), "\xB3   \xB3");
  EXPECT_EQ(console().Text(2, 4, 5), "\xB3   \xB3");
  EXPECT_EQ(console().Text(2, 5, 5), "\xC0\xC4\xC4\xC4\xD9");
  EXPECT_EQ(console().Attr(4, 5), 0x0A);

  DrawDoubleFrame(10, 2, 12, 4);
  EXPECT_EQ(console().Text(10, 2, 3), "\xC9\xCD\xBB");
  EXPECT_EQ(console().Text(10, 3, 3), "\xBA \xBA");
  EXPECT_EQ(console().Text(10, 4, 3), "\xC8\xCD\xBC");

  // a frame without room between its corners has corners only
  DrawFrame(20, 2, 21, 3);
  EXPECT_EQ(console().Text(20, 2, 3), "\xDA\xBF ");
  EXPECT_EQ(console().Text(20, 3, 3), "\xC0\xD9 ");

  HorizontalLine(-5, 10, 200);
  EXPECT_EQ(console().Row(10), std::string(80, '\xC4'));
  DoubleHorizontalLine(30, 11, 10);  // x2 raised to x1
  EXPECT_EQ(console().Text(29, 11, 3), " \xCD ");
  VerticalLine(81, 1, 25);  // off the screen: nothing
  DoubleVerticalLine(40, 23, 40);
  EXPECT_EQ(console().At(40, 22).ch, ' ');
  EXPECT_EQ(console().At(40, 23).ch, 0xBA);
  EXPECT_EQ(console().At(40, 25).ch, 0xBA);
}

TEST_F(VideoTest, DrawBoxFramesInFrameColourAndClearsInHighColour) {
  console().Fill('.', 7);
  DrawBox(5, 5, 9, 8);
  EXPECT_EQ(console().At(5, 5).ch, 0xDA);
  EXPECT_EQ(console().Attr(5, 5), frameColour);
  EXPECT_EQ(console().Text(6, 6, 3), "   ");
  EXPECT_EQ(console().Attr(6, 6), highColour);
  EXPECT_EQ(console().Attr(8, 7), highColour);
  EXPECT_EQ(currentAttribute, highColour);
}

TEST_F(VideoTest, ColourRolesAndFieldColourSlot) {
  struct Case {
    void (*use)();
    uint8_t* role;
  } cases[] = {
      {UseNormalColour, &normalColour},   {UseHighColour, &highColour},
      {UseReverseColour, &reverseColour}, {UseFieldColour, &fieldColour},
      {UseFrameColour, &frameColour},
  };
  uint8_t value = 0x21;
  for (const Case& c : cases) {
    *c.role = value;
    c.use();
    EXPECT_EQ(currentAttribute, value);
    ++value;
  }
  currentAttribute = 0x4F;
  PushFieldColour();
  EXPECT_EQ(currentAttribute, fieldColour);
  PopColour();
  EXPECT_EQ(currentAttribute, 0x4F);

  LoadDefaultPalette();
  EXPECT_EQ(normalColour, 7);
  EXPECT_EQ(frameColour, 10);
  EXPECT_EQ(menuHighlightColour, 112);
  EXPECT_EQ(messageColour, 15);
  EXPECT_EQ(errorColour, 14);
}

TEST_F(VideoTest, CursorShapesAndSavedState) {
  NormalCursor();
  EXPECT_EQ(console().CursorStart(), 6);
  EXPECT_EQ(console().CursorEnd(), 7);
  BlockCursor();
  EXPECT_EQ(console().CursorStart(), 1);
  EXPECT_EQ(console().CursorEnd(), 7);
  currentAttribute = 0x31;
  CursorState state;
  SaveCursor(state);
  HideCursor();
  EXPECT_TRUE(console().CursorStart() & 0x20);
  currentAttribute = 7;
  RestoreCursor(state);
  EXPECT_EQ(console().CursorStart(), 1);
  EXPECT_EQ(currentAttribute, 0x31);
}

TEST_F(VideoTest, BeepIsScaledByThePercentages) {
  Beep(165, 70);
  beepPitchPercent = 50;
  beepLengthPercent = 150;
  Beep(165, 70);
  beepPitchPercent = -10;
  Beep(100, 100);
  std::vector<FakeConsole::Sound> expected{{165, 70}, {82, 105}, {0, 150}};
  EXPECT_EQ(console().tones, expected);
}

}  // namespace
