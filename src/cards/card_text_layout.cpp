#include "cards/card_text_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "layout/output_items.h"

namespace {

constexpr char kControlD = 4;

// Whether one of the eight characters in word is below 14: with 14
// subtracted from each byte, only a byte below it borrows into its top bit
// while that bit was clear.
bool HasCodeBelow14(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kTops = 0x8080808080808080ULL;
  return ((word - kOnes * 14) & ~word & kTops) != 0;
}

PreparedText Prepare(const std::optional<std::string>& text) {
  PreparedText prepared;
  if (!text) return prepared;
  prepared.text = *text;
  prepared.codes = text->find(kControlD) != std::string::npos;
  if (!prepared.codes) MovementOf(prepared.text, prepared.move);
  return prepared;
}

}  // namespace

// One pass over the text; most characters are above 13 and are only
// counted, eight at a time where none of them is below 14. The movement is
// filled in place: handed back in registers, its three fields were put
// together through memory at every call.
void MovementOf(std::string_view text, Movement& move) {
  move = Movement();
  int feedsAfterReturn = 0;
  std::size_t afterReturn = 0;  // where the columns after the last carriage return begin
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.size() - i >= 8) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if (!HasCodeBelow14(word)) {
        i += 8;
        continue;
      }
    }
    const std::size_t blockEnd = std::min(text.size(), i + 8);
    for (; i < blockEnd; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        ++move.lines;
        ++feedsAfterReturn;
      } else if (c == '\r') {
        move.toFirstColumn = true;
        afterReturn = i + 1;
        feedsAfterReturn = 0;
      }
    }
  }
  move.columns = static_cast<int>(text.size() - afterReturn) - feedsAfterReturn;
}

bool CopyWithoutCodes(char* to, const char* from, std::size_t n) {
  if (n < 8) {
    bool none = true;
    for (std::size_t i = 0; i < n; ++i) {
      to[i] = from[i];
      none &= static_cast<unsigned char>(from[i]) >= 14;
    }
    return none;
  }
  uint64_t codes = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, from + i, 8);
    std::memcpy(to + i, &word, 8);
    codes |= HasCodeBelow14(word) ? 1 : 0;
  }
  if (i < n) {
    uint64_t word;
    std::memcpy(&word, from + n - 8, 8);
    std::memcpy(to + n - 8, &word, 8);
    codes |= HasCodeBelow14(word) ? 1 : 0;
  }
  return codes == 0;
}

PreparedLayout::PreparedLayout(const OutputLayout& layout) : layout_(layout) {
  items_.reserve(static_cast<std::size_t>(std::max<int>(layout.items.count, 0)));
  for (int i = 1; i <= layout.items.count; ++i) {
    const OutputItem& item = layout.items[i];
    PreparedItem& prepared = items_.emplace_back();
    prepared.item = &item;
    prepared.number = i;
    prepared.memo = item.kind == 'M';
    hasMemo_ |= prepared.memo;
    prepared.value = PlanDisplay(ShownColumn(item));
    prepared.before = Prepare(item.textBefore);
    prepared.after = Prepare(item.textAfter);
  }
}
