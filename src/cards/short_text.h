#pragma once
// A text of at most N characters kept inside the object: the field texts,
// list lines and formula tokens that are built for every card use it so that
// none of them touches the heap. Holds CP437 bytes like every text.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Copies the first and the last sizeof(Block) of n characters, which cover
// all n when n is at most twice that.
template <class Block>
inline void CopyHeadAndTail(char* to, const char* from, std::size_t n) {
  Block head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// Copies n characters of a short text (the two ranges apart) in blocks of
// sixteen, the last block overlapping the one before; fewer than sixteen as
// two blocks of eight, four, two or one that overlap: a copy of a size only
// known to be small otherwise becomes a string instruction that is slow to
// start, or a library call.
inline void CopyShortChars(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) std::memcpy(to + i, from + i, 16);
    if (i < n) std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    CopyHeadAndTail<uint64_t>(to, from, n);
  } else if (n >= 4) {
    CopyHeadAndTail<uint32_t>(to, from, n);
  } else if (n >= 2) {
    CopyHeadAndTail<uint16_t>(to, from, n);
  } else if (n == 1) {
    to[0] = from[0];
  }
}

// The length of the first n characters at text without the characters
// below 33 at their end. The last eight characters are looked at together
// while there are eight: in each byte, (c & 0x7F) + 0x5F reaches the top
// bit exactly when the low seven bits are 33 or more, with no carry into
// the next byte, so that the top bits of that sum or c mark the characters
// that stay; the last of them ends the text. Fewer than eight are looked at
// one by one.
inline std::size_t TrimmedSize(const char* text, std::size_t n) {
  static_assert(std::endian::native == std::endian::little,
                "the last character is the top byte of a word");
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr uint64_t kAdd = 0x5F5F5F5F5F5F5F5FULL;
  constexpr uint64_t kTops = 0x8080808080808080ULL;
  for (; n >= 8; n -= 8) {
    uint64_t word;
    std::memcpy(&word, text + n - 8, 8);
    const uint64_t stays = (((word & kLow7) + kAdd) | word) & kTops;
    if (stays != 0) return n - 8 + static_cast<std::size_t>((63 - __builtin_clzll(stays)) / 8) + 1;
  }
  while (n > 0 && static_cast<uint8_t>(text[n - 1]) < 33) --n;
  return n;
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
    std::size_t keep = length_ - index;  // characters that move
    if (keep > N - index - n) keep = N - index - n;
    std::memmove(chars_ + index + n, chars_ + index, keep);
    std::memcpy(chars_ + index, text.data(), n);
    length_ = static_cast<uint8_t>(index + n + keep);
  }
  // Exactly n characters (n above N counts as N): cut, or filled with fill.
  // The fill goes in blocks of eight while they fit in the array (what they
  // write past n is not in use), the rest one by one.
  void resize(std::size_t n, char fill = ' ') {
    if (n > N) n = N;
    if (n > length_) {
      const uint64_t fills = 0x0101010101010101ULL * static_cast<uint8_t>(fill);
      std::size_t i = length_;
      for (; i < n && i + 8 <= N; i += 8) std::memcpy(chars_ + i, &fills, 8);
      for (; i < n; ++i) chars_[i] = fill;
    }
    length_ = static_cast<uint8_t>(n);
  }
  // Removes trailing characters with codes below 33.
  void TrimRight() { length_ = static_cast<uint8_t>(TrimmedSize(chars_, length_)); }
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
