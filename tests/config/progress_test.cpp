// The progress box of the configuration reader.

#include <gtest/gtest.h>

#include "config/progress.h"
#include "screen/colours.h"
#include "support/fake_console.h"

namespace {

using ProgressTest = FakeConsoleTest;

TEST_F(ProgressTest, LinesFillRowsNineToSeventeenThenScroll) {
  OpenProgressBox();
  EXPECT_EQ(console().Text(1, 8, 1), "\xDA");
  EXPECT_EQ(console().Text(60, 18, 1), "\xD9");
  for (int i = 1; i <= 9; ++i) ProgressLine("regel " + std::to_string(i));
  EXPECT_EQ(console().Text(3, 9, 7), "regel 1");
  EXPECT_EQ(console().Text(3, 17, 7), "regel 9");
  ProgressLine("regel 10");
  ProgressLine("regel 11");
  EXPECT_EQ(console().Text(3, 9, 7), "regel 3");
  EXPECT_EQ(console().Text(3, 16, 8), "regel 10");
  EXPECT_EQ(console().Text(3, 17, 8), "regel 11");
  // The frame stays whole; the text is written in the high colour.
  EXPECT_EQ(console().Text(1, 17, 1), "\xB3");
  EXPECT_EQ(console().Text(60, 17, 1), "\xB3");
  EXPECT_EQ(console().Attr(3, 17), highColour);
}

TEST_F(ProgressTest, LongLinesStayInsideTheBox) {
  OpenProgressBox();
  ProgressLine(std::string(70, 'x'));
  EXPECT_EQ(console().Text(59, 9, 2), "x\xB3");
}

}  // namespace
