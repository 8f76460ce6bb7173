#pragma once
// The counter of a command that walks through all cards: a progress text in
// the message box with room for six digits, the count written behind it.

#include <cstdint>
#include <string>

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
