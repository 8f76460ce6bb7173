#pragma once
// Walking through all cards in the order of the current index, as the print
// run and the clipboard list do: from the first card to the last, with a
// counter in the message box, and back to the card that was current. The
// walk looks ahead of itself (index/walk_ahead.h).

#include <cstdint>
#include <string>

#include "index/walk_ahead.h"

// Keeps the current card (key and record) and puts it back at the end.
class CardWalk {
 public:
  CardWalk();
  // The first card of the index.
  void First();
  // The next card (the index is looked at again first when it is shared).
  void Next();
  // Whether the walk stands on a card: a step that found no entry, or an
  // empty index, leaves none.
  bool OnCard() const;
  // Ends looking ahead: the index stands on the current card again, as
  // after the last step without looking ahead.
  void Stop();
  // Makes the card that was current before the walk current again.
  void Restore();

 private:
  std::string keptKey_;
  int32_t keptRecord_;
  WalkAhead ahead_;
};

// The counter of a walk: a progress text in the message box with room for
// six digits, the count written behind it.
class CardCounter {
 public:
  explicit CardCounter(std::string text) : text_(std::move(text)) {}
  // Opens the box with the text (again, after a question was answered).
  void Show();
  // Writes n at the counter position.
  void Write(uint32_t n);

 private:
  std::string text_;
  int column_ = 0;
  int row_ = 0;
  // The digits of the number written last: a walk writes one more at every
  // card, which is counted up in them rather than written out anew.
  uint32_t written_ = 0;
  int length_ = 0;
  char digits_[10] = {};
};
