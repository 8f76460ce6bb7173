#include "screen/text_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextUtils, Trimming) {
  struct Case {
    std::string text, left, right, both;
  } cases[] = {
      {"   ", " ", "", ""},
      {"", "", "", ""},
      {"  ab c \t\r\n", "ab c \t\r\n", "  ab c", "ab c"},
      {std::string("\0\x1F x", 4), "x", std::string("\0\x1F x", 4), "x"},
      {"x\xFF", "x\xFF", "x\xFF", "x\xFF"},  // 255 is no blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TrimLeft(c.text), c.left);
    EXPECT_EQ(TrimRight(c.text), c.right);
    EXPECT_EQ(Trim(c.text), c.both);
  }
}

TEST(TextUtils, PadAndZeroPad) {
  std::string ninety(90, 'a');
  ninety[79] = 'z';
  EXPECT_EQ(PadTo(ninety, 100), ninety.substr(0, 80));
  EXPECT_EQ(PadTo("abc", 5), "abc  ");
  EXPECT_EQ(PadTo("abcdef", 3), "abc");
  EXPECT_EQ(PadTo("abc", -1), "");

  EXPECT_EQ(ZeroPad(" 7", 3), "007");
  EXPECT_EQ(ZeroPad("1 2", 2), "102");
  EXPECT_EQ(ZeroPad("5", 60), std::string(39, '0') + "5");
  EXPECT_EQ(ZeroPad(std::string(50, '9'), 3), std::string(40, '9'));
}

TEST(TextUtils, CaseConversionTouchesOnlyAsciiLetters) {
  std::string text = "ab\x89z[`{AZ";  // \x89 is e with diaeresis
  UpperCase(text);
  EXPECT_EQ(text, "AB\x89Z[`{AZ");
  EXPECT_EQ(LowerChar('A'), 'a');
  EXPECT_EQ(LowerChar('@'), '@');
  EXPECT_EQ(LowerChar(0x8E), 0x8E);
  // Every byte, at every place of a text longer than eight characters: only
  // a to z change, whatever stands beside them.
  const std::string sample("`az{@AZ[\x81\xe1\xfa\x7f\x00`az{@AZ", 19);
  for (int byte = 0; byte < 256; ++byte) {
    for (size_t at = 0; at < sample.size(); ++at) {
      std::string mixed = sample;
      mixed[at] = static_cast<char>(byte);
      std::string wanted = mixed;
      for (char& c : wanted) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      UpperCase(mixed);
      ASSERT_EQ(mixed, wanted) << "byte " << byte << " at " << at;
    }
  }
  std::string name = "jAN vAN DE\x89";
  Capitalise(name);
  EXPECT_EQ(name, "Jan van de\x89");
  std::string empty;
  Capitalise(empty);
  EXPECT_EQ(empty, "");
}

TEST(TextUtils, StrToIntDefIsTolerantAtTheEdgesOnly) {
  struct Case {
    std::string text;
    int32_t expected;
  } cases[] = {
      {"Veld 12", 12},
      {"12 kg", 12},
      {"-7", -7},
      {"1-2", 99},
      {"", 99},
      {"abc", 99},
      {"--5", 99},
      {"-", 99},
      {"1 2", 99},
      {"  42  ", 42},
      {"x-3y", -3},
      {"7", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 99},
      {"99999999999999999999", 99},
      {"+5", 5},
      {"0012", 12},
      // only the first 30 characters count
      {std::string(29, ' ') + "12", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    EXPECT_EQ(StrToIntDef(c.text, 99), c.expected);
  }
}

TEST(TextUtils, StrToRealDef) {
  struct Case {
    std::string text;
    double expected;
  } cases[] = {
      {"3,50", 3.5}, {"-0.25", -0.25}, {"prijs 12,5 euro", 12.5},
      {",5", 0.5},   {"1,2,3", -1},    {"", -1},
      {"abc", -1},   {"1e3", 1000},    {"1-2", -1},
      {"7", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(StrToRealDef(c.text, -1), c.expected);
  }
}

TEST(TextUtils, LastPosAndNthPosCountOverlappingOccurrences) {
  EXPECT_EQ(LastPos("aa", "aaaa"), 3);
  EXPECT_EQ(LastPos("b", "abcb"), 4);
  EXPECT_EQ(LastPos("x", "abc"), 0);
  EXPECT_EQ(LastPos("", "abc"), 0);
  EXPECT_EQ(LastPos("abcd", "abc"), 0);

  EXPECT_EQ(NthPos("aa", "aaaa", 1), 1);
  EXPECT_EQ(NthPos("aa", "aaaa", 2), 2);
  EXPECT_EQ(NthPos("aa", "aaaa", 3), 3);
  EXPECT_EQ(NthPos("aa", "aaaa", 4), 0);
  EXPECT_EQ(NthPos("a", "aaaa", 0), 0);
  EXPECT_EQ(NthPos("", "aaaa", 1), 0);
}

TEST(TextUtils, CommaSeparatedItems) {
  EXPECT_EQ(ItemText("A,B,C", 2), "B");
  EXPECT_EQ(ItemText("A,B,C", 3), "C");
  EXPECT_EQ(ItemText("A,B,C", 4), "");
  EXPECT_EQ(ItemText("A,B,C", 0), "");
  EXPECT_EQ(ItemText("zonder komma", 1), "zonder komma");
  EXPECT_EQ(ItemText("A,B,", 3), "");
  EXPECT_EQ(ItemText("A," + std::string(100, 'x'), 2), std::string(80, 'x'));

  EXPECT_EQ(ItemValue("10,,30", 2), 0);
  EXPECT_EQ(ItemValue("10,,30", 3), 30);
  EXPECT_EQ(ItemValue("10, 20 ,30,", 2), 20);
  EXPECT_EQ(ItemValue("10,20", 5), 0);
}

TEST(TextUtils, ParseControlCodes) {
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"<27>E",
       "\x1B"
       "E"},
      {"<x>A<300>B", "AB"},
      {"<0>", std::string(1, '\0')},
      {"<255><256>", "\xFF"},
      {"a<b", "ab"},
      {"<>z", "z"},
      {"<27><38>l1O", "\x1B&l1O"},
      {std::string(50, 'x'), std::string(40, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseControlCodes(c.text), c.expected);
  }
}

TEST(TextUtils, WordWrap) {
  struct Case {
    std::string text;
    int width;
    std::string wrapped;
    int breaks, widest;
  } cases[] = {
      {std::string(30, 'x'), 10,
       std::string(10, 'x') + "\r\n" + std::string(10, 'x') + "\r\n" + std::string(10, 'x'), 2, 10},
      {"aaa bbb ccc", 7, "aaa bbb\r\nccc", 1, 7},
      {"aaa bbb", 20, "aaa bbb", 0, 7},
      // a blank just past a full line is the break
      {"abcde fgh", 5, "abcde\r\nfgh", 1, 5},
      // character 0 and 255 are not blanks
      {std::string("ab\0cd ef", 8), 5, std::string("ab\0cd\r\nef", 9), 1, 5},
      {"ab\xFF"
       "cd ef",
       5,
       "ab\xFF"
       "cd\r\nef",
       1, 5},
      {"abcdefgh", 1, "abc\r\ndef\r\ngh", 2, 3},
      {"", 10, "", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    int width = c.width;
    EXPECT_EQ(WordWrap(text, width), c.breaks);
    EXPECT_EQ(text, c.wrapped);
    EXPECT_EQ(width, c.widest);
  }
}

}  // namespace
