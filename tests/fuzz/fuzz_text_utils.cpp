// The text operations that configuration values and typed input pass
// through: the number rules, comma items, control codes and the word wrap.
// Checks the limits each one promises.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "screen/text_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int width = data[0] % 90;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (text.size() > 255) text.resize(255);

  int32_t number = StrToIntDef(text, -99);
  (void)number;
  double real = StrToRealDef(text, 0.5);
  (void)real;
  for (int n = 0; n < 4; ++n) {
    if (ItemText(text, n).size() > 80) std::abort();
    (void)ItemValue(text, n);
  }
  if (ParseControlCodes(text).size() > 40) std::abort();
  if (PadTo(text, width).size() != static_cast<size_t>(width > 80 ? 80 : width)) std::abort();
  if (ZeroPad(text, width).size() > 40) std::abort();
  (void)LastPos(text.substr(0, 3), text);
  (void)NthPos(text.substr(0, 2), text, width % 5);

  // Every line of the wrapped text fits the width (at least 3), the widest
  // reported is the widest there is, and the breaks are the CR LF pairs added.
  std::string wrapped = text;
  int widest = width;
  int breaks = WordWrap(wrapped, widest);
  if (text.find_first_of("\r\n") != std::string::npos) return 0;
  int limit = width < 3 ? 3 : width;
  int lines = 0;
  int seenWidest = 1;
  for (size_t start = 0;;) {
    size_t end = wrapped.find("\r\n", start);
    int length = static_cast<int>((end == std::string::npos ? wrapped.size() : end) - start);
    if (length > limit) std::abort();
    if (length > seenWidest) seenWidest = length;
    ++lines;
    if (end == std::string::npos) break;
    start = end + 2;
  }
  if (lines != breaks + 1 || widest != seenWidest) std::abort();
  return 0;
}
