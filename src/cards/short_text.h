#pragma once
// A text of at most N characters kept inside the object: the field texts,
// list lines and formula tokens that are built for every card use it so that
// none of them touches the heap. Holds CP437 bytes like every text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Copies n characters of a short text (the two ranges apart) in blocks of
// eight, the last block overlapping the one before, and fewer than eight one
// by one: a copy of a size only known to be small otherwise becomes a string
// instruction that is slow to start, or a library call.
inline void CopyShortChars(char* to, const char* from, std::size_t n) {
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) std::memcpy(to + i, from + i, 8);
    if (i < n) std::memcpy(to + n - 8, from + n - 8, 8);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}

template <std::size_t N>
class ShortText {
  static_assert(N > 0 && N <= 255, "texts hold at most 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  ShortText() = default;
  ShortText(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose
  // Copies the whole array: a copy of a fixed size is a few moves, where one
  // of the length in use became a slow string instruction.
  ShortText(const ShortText& other) { CopyFrom(other); }
  ShortText& operator=(const ShortText& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  ShortText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  // Takes text, cut to N characters.
  void assign(std::string_view text) {
    length_ = 0;
    append(text);
  }
  // Appends as much of text as still fits.
  void append(std::string_view text) {
    std::size_t n = text.size();
    if (n > N - length_) n = N - length_;
    CopyShortChars(chars_ + length_, text.data(), n);
    length_ = static_cast<uint8_t>(length_ + n);
  }
  void push_back(char c) {
    if (length_ < N) chars_[length_++] = c;
  }
  // Inserts text at index (0-based); characters from there on move to the
  // right, and whatever passes N is cut off. An index beyond the end appends.
  void insert(std::size_t index, std::string_view text) {
    if (index >= length_) {
      append(text);
      return;
    }
    std::size_t n = text.size();
    if (n > N - index) n = N - index;
    std::size_t keep = length_ - index;           // characters that move
    if (keep > N - index - n) keep = N - index - n;
    std::memmove(chars_ + index + n, chars_ + index, keep);
    std::memcpy(chars_ + index, text.data(), n);
    length_ = static_cast<uint8_t>(index + n + keep);
  }
  // Exactly n characters (n above N counts as N): cut, or filled with fill.
  void resize(std::size_t n, char fill = ' ') {
    if (n > N) n = N;
    if (n > length_) std::memset(chars_ + length_, fill, n - length_);
    length_ = static_cast<uint8_t>(n);
  }
  // Removes trailing characters with codes below 33.
  void TrimRight() {
    while (length_ > 0 && static_cast<uint8_t>(chars_[length_ - 1]) < 33) --length_;
  }
  void clear() { length_ = 0; }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  char operator[](std::size_t i) const { return chars_[i]; }
  char& operator[](std::size_t i) { return chars_[i]; }
  const char* data() const { return chars_; }
  std::string_view view() const { return std::string_view(chars_, length_); }
  operator std::string_view() const { return view(); }  // NOLINT: implicit on purpose
  std::string str() const { return std::string(chars_, length_); }

  friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }

 private:
  void CopyFrom(const ShortText& other) {
    std::memcpy(chars_, other.chars_, N);
    length_ = other.length_;
  }

  char chars_[N];
  uint8_t length_ = 0;
};

// A display text of a field, a list line or a formula text value.
using FieldText = ShortText<80>;
