#include "host/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace host {
namespace {

// Unicode of codes 0-31 (PC glyphs), 127 and 128-255; 32-126 are ASCII.
constexpr char16_t kLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kDel = 0x2302;  // ⌂
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Characters that are commonly typed or pasted for a CP437 glyph they look
// like.
constexpr std::pair<char16_t, uint8_t> kLookAlikes[] = {
    {0x03B2, 0xE1},  // β for ß
    {0x03BC, 0xE6},  // μ for µ
    {0x2126, 0xEA},  // Ω (ohm) for Ω
    {0x2211, 0xE4},  // ∑ for Σ
    {0x03D5, 0xED},  // ϕ for φ
    {0x2205, 0xED},  // ∅ for φ
    {0x2208, 0xEE},  // ∈ for ε
};

using ReverseTable = std::array<std::pair<char16_t, uint8_t>, 256 - 95 + std::size(kLookAlikes)>;

// Every non-ASCII character of the code page (and the look-alikes), sorted
// by Unicode for a binary search.
const ReverseTable& Reverse() {
  static const ReverseTable table = [] {
    ReverseTable t{};
    size_t n = 0;
    for (int c = 0; c < 32; ++c) t[n++] = {kLow[c], static_cast<uint8_t>(c)};
    t[n++] = {kDel, 127};
    for (int c = 0; c < 128; ++c) t[n++] = {kHigh[c], static_cast<uint8_t>(128 + c)};
    for (const auto& alike : kLookAlikes) t[n++] = alike;
    std::sort(t.begin(), t.begin() + n);
    return t;
  }();
  return table;
}

// Calls onCharacter(true, ch) for each character of utf8 and
// onCharacter(false, 0) for each malformed piece of it.
template <typename OnCharacter>
void DecodeUtf8(std::string_view utf8, const OnCharacter& onCharacter) {
  Utf8Decoder decoder;
  for (char c : utf8) {
    char32_t ch = 0;
    Utf8Decoder::Result result = decoder.Feed(static_cast<uint8_t>(c), ch);
    if (result == Utf8Decoder::Result::kBrokenOff) {
      onCharacter(false, 0);
      result = decoder.Feed(static_cast<uint8_t>(c), ch);
    }
    if (result == Utf8Decoder::Result::kDone) onCharacter(true, ch);
    if (result == Utf8Decoder::Result::kInvalid) onCharacter(false, 0);
  }
  if (decoder.Busy()) onCharacter(false, 0);
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 32) return kLow[code];
  if (code < 127) return code;
  if (code == 127) return kDel;
  return kHigh[code - 128];
}

char32_t Cp437Glyph(uint8_t code) {
  if (code == 0 || code == 255) return U' ';
  return Cp437ToUnicode(code);
}

bool UnicodeToCp437(char32_t ch, uint8_t& code) {
  if (ch >= 32 && ch < 127) {
    code = static_cast<uint8_t>(ch);
    return true;
  }
  if (ch > 0xFFFF) return false;
  const ReverseTable& table = Reverse();
  auto it = std::lower_bound(table.begin(), table.end(),
                             std::pair<char16_t, uint8_t>{static_cast<char16_t>(ch), 0});
  if (it == table.end() || it->first != ch) return false;
  code = it->second;
  return true;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 3);
  for (char c : cp437) AppendUtf8(out, Cp437Glyph(static_cast<uint8_t>(c)));
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  DecodeUtf8(utf8, [&](bool whole, char32_t ch) {
    uint8_t code = 0;
    if (whole && UnicodeToCp437(ch, code)) out += static_cast<char>(code);
  });
  return out;
}

bool IsUtf8Text(std::string_view text) {
  Utf8Decoder decoder;
  bool high = false;
  for (char c : text) {
    uint8_t byte = static_cast<uint8_t>(c);
    char32_t ch = 0;
    if (byte > 127) high = true;
    Utf8Decoder::Result result = decoder.Feed(byte, ch);
    if (result == Utf8Decoder::Result::kInvalid || result == Utf8Decoder::Result::kBrokenOff)
      return false;
  }
  return high && !decoder.Busy();
}

bool Utf8TextToCp437(std::string_view utf8, std::string& cp437) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (utf8.substr(0, kByteOrderMark.size()) == kByteOrderMark) utf8.remove_prefix(3);
  cp437.clear();
  bool complete = true;
  DecodeUtf8(utf8, [&](bool whole, char32_t ch) {
    uint8_t code = 0;
    if (whole && ch < 128) {
      cp437 += static_cast<char>(ch);  // ASCII, control characters too, as they are
    } else if (whole && UnicodeToCp437(ch, code)) {
      cp437 += static_cast<char>(code);
    } else {
      cp437 += '?';
      complete = false;
    }
  });
  return complete;
}

Utf8Decoder::Result Utf8Decoder::Feed(uint8_t byte, char32_t& ch) {
  if (remaining_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      value_ = (value_ << 6) | (byte & 0x3F);
      if (--remaining_ > 0) return Result::kNeedMore;
      // Overlong forms, surrogates and values past U+10FFFF are malformed.
      if (value_ < minimum_ || value_ > 0x10FFFF || (value_ >= 0xD800 && value_ <= 0xDFFF))
        return Result::kInvalid;
      ch = value_;
      return Result::kDone;
    }
    remaining_ = 0;
    return Result::kBrokenOff;
  }
  if (byte < 0x80) {
    ch = byte;
    return Result::kDone;
  }
  if ((byte & 0xE0) == 0xC0) {
    value_ = byte & 0x1F;
    remaining_ = 1;
    minimum_ = 0x80;
  } else if ((byte & 0xF0) == 0xE0) {
    value_ = byte & 0x0F;
    remaining_ = 2;
    minimum_ = 0x800;
  } else if ((byte & 0xF8) == 0xF0) {
    value_ = byte & 0x07;
    remaining_ = 3;
    minimum_ = 0x10000;
  } else {
    return Result::kInvalid;
  }
  return Result::kNeedMore;
}

}  // namespace host
