#pragma once
// Walking through all cards in the order of the current index, as the print
// run and the clipboard list do: from the first card to the last, with a
// counter in the message box, and back to the card that was current.
//
// Outside multi-user mode the walk looks ahead: it learns the entries of
// the next some thousand cards from the index without showing anything
// (a quiet cursor) and has the table read their records in file order
// (ExpectRecords), then hands the entries out one by one. Whatever a step
// would show (the end of the index, damage, a read failure) is left to the
// index's own step when the walk comes to it, so the cards, messages and
// questions come as without looking ahead. In multi-user mode every step
// goes to the index and every record to the file when it is needed.

#include <cstdint>
#include <string>
#include <vector>

#include "index/index_cursor.h"

// The most cards a walk looks ahead at once (some hundred thousand; fewer
// when their records need more memory than the table keeps for them). 0 or
// 1: none, every step goes to the index (tests compare with that).
extern size_t cardWalkAhead;
inline constexpr size_t kCardWalkAhead = 262144;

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
  // Learns the entries after the current card and has their records read.
  void LookAhead();
  // Forgets the entries looked ahead and their records.
  void Forget();

  std::string keptKey_;
  int32_t keptRecord_;
  // The quiet cursor that looks ahead, on the last entry looked ahead.
  IndexCursor ahead_;
  // The entries looked ahead are handed out: the session's cursor has the
  // key and record of the current card, its position is ahead_'s.
  bool handingOut_ = false;
  // The entries looked ahead: the current card is entry next_ - 1.
  std::vector<int32_t> records_;
  std::string keys_;  // kMaxKeyLength characters an entry
  std::vector<uint8_t> keyLengths_;
  size_t next_ = 0;
};

// The counter of a walk: a progress text in the message box with room for
// six digits, the count written behind it.
class CardCounter {
 public:
  explicit CardCounter(std::string text) : text_(std::move(text)) {}
  // Opens the box with the text (again, after a question was answered).
  void Show();
  // Writes n at the counter position.
  void Write(uint32_t n) const;

 private:
  std::string text_;
  int column_ = 0;
  int row_ = 0;
};
