#include "cards/card_text_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every byte value at every place of texts of each length up to 20: the
// copy holds the text, and the answer says whether none is below 14 (the
// characters that move a position otherwise than by one column).
TEST(CardTextLayoutTest, CopyWithoutCodesCopiesAndFindsEveryCodeBelow14) {
  for (std::size_t length = 0; length <= 20; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int code = 0; code < 256; ++code) {
        std::string text(length, 'a');
        text[at] = static_cast<char>(code);
        std::string copy(length + 1, '#');
        const bool none = CopyWithoutCodes(copy.data(), text.data(), length);
        ASSERT_EQ(none, code >= 14) << "length " << length << " at " << at << " code " << code;
        ASSERT_EQ(copy.substr(0, length), text) << "length " << length << " at " << at;
        ASSERT_EQ(copy[length], '#') << "length " << length;
      }
    }
  }
  char none = '#';
  EXPECT_TRUE(CopyWithoutCodes(&none, "", 0));
  EXPECT_EQ(none, '#');
}

}  // namespace
