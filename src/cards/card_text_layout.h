#pragma once
// An output layout made ready for rendering cards through it (card_text.h):
// what each item needs that does not change from card to card is looked at
// once, so that a list of many cards does not look at it again for each.
// Valid for as long as the layout is not changed or freed.

#include <cstddef>
#include <string_view>
#include <vector>

#include "cards/field_text.h"

struct OutputLayout;
struct OutputItem;

// How a text moves a position: a line feed goes one line down, any other
// character one column on, and a carriage return then back to column 1.
struct Movement {
  int lines = 0;
  bool toFirstColumn = false;  // the text holds a carriage return
  int columns = 0;             // columns after the last carriage return
};

// The movement of text, in one pass over it.
void MovementOf(std::string_view text, Movement& move);
// Copies n characters (the ranges apart) as CopyShortChars does; true when
// none of them is below 14, so that they move a position by n columns.
bool CopyWithoutCodes(char* to, const char* from, std::size_t n);

// A text before or after an item: the layout's own text (empty when it has
// none), and, when it holds no control-D code, how it moves the position.
// A text with codes is substituted (and its movement found) for each card.
struct PreparedText {
  std::string_view text;
  bool codes = false;
  Movement move;
};

struct PreparedItem {
  const OutputItem* item = nullptr;
  int number = 0;  // in the layout, from 1
  bool memo = false;
  DisplayPlan value;  // how its field is shown (ShownColumn of the item)
  PreparedText before;
  PreparedText after;
};

class PreparedLayout {
 public:
  explicit PreparedLayout(const OutputLayout& layout);
  const OutputLayout& layout() const { return layout_; }
  const std::vector<PreparedItem>& items() const { return items_; }
  // Whether an item shows a memo.
  bool HasMemo() const { return hasMemo_; }

 private:
  const OutputLayout& layout_;
  std::vector<PreparedItem> items_;
  bool hasMemo_ = false;
};
