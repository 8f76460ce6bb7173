#include "cards/short_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Trimming by the plain rule: characters below 33 come off the end.
std::string Trimmed(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 33) text.pop_back();
  return text;
}

void ExpectTrimmedAsThePlainRule(const std::string& text) {
  FieldText field(text);
  field.TrimRight();
  EXPECT_EQ(field.str(), Trimmed(text)) << "length " << text.size();
}

// Every mix of a letter, a blank and a control character up to eleven
// characters: runs of blanks and controls start and end at every place.
TEST(ShortTextTest, TrimRightRemovesWhatThePlainRuleRemoves) {
  const char alphabet[] = {'x', ' ', '\x01'};
  for (std::size_t length = 0; length <= 11; ++length) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= 3;
    for (std::size_t n = 0; n < combinations; ++n) {
      std::string text;
      for (std::size_t k = 0, rest = n; k < length; ++k, rest /= 3) text += alphabet[rest % 3];
      ExpectTrimmedAsThePlainRule(text);
    }
  }
}

// Eight characters are looked at together: every byte value, at every
// place of a text of blanks and of one of control characters, stays exactly
// when it is 33 or more (high CP437 characters included).
TEST(ShortTextTest, TrimRightKeepsEveryCharacterFrom33OnWhereverItStands) {
  for (char filler : {' ', '\0', '\x1F'}) {
    for (int code = 0; code < 256; ++code) {
      for (std::size_t at = 0; at < 17; ++at) {
        std::string text(17, filler);
        text[at] = static_cast<char>(code);
        ExpectTrimmedAsThePlainRule(text);
        ExpectTrimmedAsThePlainRule(text.substr(0, at + 1));
      }
    }
  }
}

TEST(ShortTextTest, TrimRightOverTheWholeWidth) {
  for (std::size_t blanks = 0; blanks < FieldText::kCapacity; ++blanks) {
    ExpectTrimmedAsThePlainRule("x" + std::string(blanks, ' '));
    ExpectTrimmedAsThePlainRule(std::string(blanks, ' '));
    ExpectTrimmedAsThePlainRule("x" + std::string(blanks / 2, ' ') + "\x1F" +
                                std::string(blanks / 2, ' '));
    ExpectTrimmedAsThePlainRule(std::string(blanks, ' ') + "\x82");  // CP437 characters stay
  }
}

// A copy holds the other's text, also after the other was shortened.
TEST(ShortTextTest, CopiesHoldTheTextInUse) {
  FieldText longText(std::string(80, 'a'));
  FieldText text("abc");
  FieldText copy(text);
  EXPECT_EQ(copy.str(), "abc");
  copy = longText;
  EXPECT_EQ(copy.str(), std::string(80, 'a'));
  longText.resize(2);
  copy = longText;
  EXPECT_EQ(copy.str(), "aa");
  copy.push_back('b');
  EXPECT_EQ(copy.str(), "aab");
}

}  // namespace
