#include "host/key_decoder.h"

#include <cstdlib>

#include "host/bios_keys.h"

namespace host {
namespace {

constexpr char kEsc = '\x1b';
constexpr size_t kLongestSequence = 32;

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// xterm's modifier parameter: 1 + (Shift 1 | Alt 2 | Ctrl 4 | Meta 8).
Modifiers FromParameter(int m) {
  Modifiers mods;
  if (m < 2) return mods;
  int bits = m - 1;
  mods.shift = bits & 1;
  mods.alt = (bits & 2) || (bits & 8);
  mods.ctrl = bits & 4;
  return mods;
}

// The cursor block, with the Ctrl combinations the BIOS knows. Alt, and
// Ctrl with Up, Down, Ins or Del, deliver nothing; Shift changes nothing.
bool NavigationKey(uint8_t ext, Modifiers mods, KeyPress& key) {
  if (mods.alt) return false;
  if (mods.ctrl) {
    switch (ext) {
      case bios::kLeft:
        ext = bios::kCtrlLeft;
        break;
      case bios::kRight:
        ext = bios::kCtrlRight;
        break;
      case bios::kEnd:
        ext = bios::kCtrlEnd;
        break;
      case bios::kPgDn:
        ext = bios::kCtrlPgDn;
        break;
      case bios::kHome:
        ext = bios::kCtrlHome;
        break;
      case bios::kPgUp:
        ext = bios::kCtrlPgUp;
        break;
      default:
        return false;
    }
  }
  key = ExtendedKey(ext);
  return true;
}

bool FunctionKeyOf(int n, Modifiers mods, KeyPress& key) {
  if (n < 1 || n > 10) return false;  // F11 and F12 are not delivered
  key = FunctionKey(n, mods.shift, mods.ctrl, mods.alt);
  return true;
}

// A character with modifiers, as CSI c;m u and CSI 27;m;c ~ report it.
bool CharacterWithModifiers(long c, Modifiers mods, KeyPress& key) {
  switch (c) {
    case 13:
      key = CharacterKey(mods.ctrl ? bios::kCtrlEnter : bios::kEnter);
      return true;
    case 8:
    case 127:
      key = CharacterKey(mods.ctrl ? bios::kCtrlBackspace : bios::kBackspace);
      return true;
    case 9:
      if (mods.ctrl || mods.alt) return false;
      key = mods.shift ? ExtendedKey(bios::kShiftTab) : CharacterKey(bios::kTab);
      return true;
    case 27:
      key = CharacterKey(bios::kEscape);
      return true;
    case 32:
      key = CharacterKey(' ');
      return true;
    default:
      break;
  }
  if (c <= 0 || c > 0x10FFFF) return false;
  if (mods.alt) return c < 128 && AltKey(static_cast<uint8_t>(c), key);
  if (mods.ctrl) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c >= '@' && c <= '_') {
      key = c == '@' ? ExtendedKey(bios::kCtrl2) : CharacterKey(static_cast<uint8_t>(c & 0x1F));
      return true;
    }
    if (c == '2')
      key = ExtendedKey(bios::kCtrl2);
    else if (c == '6')
      key = CharacterKey(0x1E);
    else if (c == '-')
      key = CharacterKey(0x1F);
    else
      return false;
    return true;
  }
  if (mods.shift && c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (c < 128) {
    if (c < 32) return false;
    key = CharacterKey(static_cast<uint8_t>(c));
    return true;
  }
  key = TypedKey(static_cast<char32_t>(c));
  return true;
}

// Numeric parameters of a sequence ("1;5" -> 1, 5); sub-parameters after
// ':' are ignored, an empty parameter is 0.
std::vector<long> Parameters(std::string_view text) {
  std::vector<long> values;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view field = text.substr(start, end - start);
    field = field.substr(0, field.find(':'));
    long value = 0;
    for (char c : field) {
      if (c < '0' || c > '9' || value > 0x10FFFF) return {};
      value = value * 10 + (c - '0');
    }
    values.push_back(value);
    start = end + 1;
  }
  return values;
}

// ESC [ n ~ (and rxvt's n $ / n ^ / n @).
bool TildeKey(long n, Modifiers mods, KeyPress& key) {
  switch (n) {
    case 1:
    case 7:
      return NavigationKey(bios::kHome, mods, key);
    case 2:
      return NavigationKey(bios::kIns, mods, key);
    case 3:
      return NavigationKey(bios::kDel, mods, key);
    case 4:
    case 8:
      return NavigationKey(bios::kEnd, mods, key);
    case 5:
      return NavigationKey(bios::kPgUp, mods, key);
    case 6:
      return NavigationKey(bios::kPgDn, mods, key);
    default:
      break;
  }
  if (n >= 11 && n <= 15) return FunctionKeyOf(static_cast<int>(n - 10), mods, key);
  if (n >= 17 && n <= 21) return FunctionKeyOf(static_cast<int>(n - 11), mods, key);
  // Linux console and rxvt: Shift+F3..F10 are the codes of F13..F20.
  int shifted = 0;
  if (n == 25 || n == 26) shifted = static_cast<int>(n - 22);
  if (n == 28 || n == 29) shifted = static_cast<int>(n - 23);
  if (n >= 31 && n <= 34) shifted = static_cast<int>(n - 24);
  if (shifted == 0) return false;
  mods.shift = true;
  return FunctionKeyOf(shifted, mods, key);
}

// The final letter of CSI 1;m X and SS3 X: the cursor block and F1-F4.
bool LetterKey(char final, Modifiers mods, KeyPress& key) {
  switch (final) {
    case 'A':
      return NavigationKey(bios::kUp, mods, key);
    case 'B':
      return NavigationKey(bios::kDown, mods, key);
    case 'C':
      return NavigationKey(bios::kRight, mods, key);
    case 'D':
      return NavigationKey(bios::kLeft, mods, key);
    case 'H':
      return NavigationKey(bios::kHome, mods, key);
    case 'F':
      return NavigationKey(bios::kEnd, mods, key);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKeyOf(final - 'P' + 1, mods, key);
    default:
      return false;
  }
}

bool DecodeCsi(std::string_view body, KeyPress& key) {
  char final = body.back();
  std::string_view params = body.substr(0, body.size() - 1);
  if (!params.empty() &&
      (params[0] == '<' || params[0] == '=' || params[0] == '>' || params[0] == '?'))
    return false;
  if (params.size() == 1 && params[0] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (final < 'A' || final > 'E') return false;
    key = ExtendedKey(static_cast<uint8_t>(bios::kF1 + (final - 'A')));
    return true;
  }
  std::vector<long> p = Parameters(params);
  if (p.empty()) return false;
  long first = p[0];
  Modifiers mods = FromParameter(p.size() >= 2 ? static_cast<int>(p[1]) : 1);
  switch (final) {
    case '~':
      if (first == 27 && p.size() >= 3) return CharacterWithModifiers(p[2], mods, key);
      return TildeKey(first, mods, key);
    case '$':
      return TildeKey(first, FromParameter(2), key);
    case '^':
      return TildeKey(first, FromParameter(5), key);
    case '@':
      return TildeKey(first, FromParameter(6), key);
    case 'u':
      return CharacterWithModifiers(first, mods, key);
    case 'Z':
      key = ExtendedKey(bios::kShiftTab);
      return true;
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      return LetterKey(static_cast<char>(final - 'a' + 'A'), Modifiers{},
                       key);  // rxvt Shift+arrows
    default:
      return LetterKey(final, mods, key);
  }
}

bool DecodeSs3(std::string_view body, KeyPress& key) {
  char final = body.back();
  std::vector<long> p = Parameters(body.substr(0, body.size() - 1));
  Modifiers mods = FromParameter(p.empty() ? 1 : static_cast<int>(p.back()));
  if (final >= 'p' && final <= 'y') {
    key = KeypadKey(static_cast<char>('0' + (final - 'p')));
    return true;
  }
  switch (final) {
    case 'n':
      key = KeypadKey('.');
      return true;
    case 'k':
      key = KeypadKey('+');
      return true;
    case 'm':
      key = KeypadKey('-');
      return true;
    case 'j':
      key = KeypadKey('*');
      return true;
    case 'o':
      key = KeypadKey('/');
      return true;
    case 'M':
      key = CharacterKey(bios::kEnter);
      return true;
    case 'X':
      key = CharacterKey('=');
      return true;
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      return LetterKey(static_cast<char>(final - 'a' + 'A'), FromParameter(5),
                       key);  // rxvt Ctrl+arrows
    default:
      return LetterKey(final, mods, key);
  }
}

// Alt with a key that came as a sequence after an extra ESC.
bool AltOf(const KeyPress& key, KeyPress& alt) {
  if (key.ch != 0) return false;
  for (uint8_t base : {bios::kF1, bios::kShiftF1, bios::kCtrlF1, bios::kAltF1}) {
    if (key.ext >= base && key.ext < base + 10) {
      alt = ExtendedKey(static_cast<uint8_t>(bios::kAltF1 + (key.ext - base)));
      return true;
    }
  }
  return false;
}

}  // namespace

SequenceShape ShapeOfSequence(std::string_view bytes) {
  if (bytes.empty() || bytes[0] != kEsc) return SequenceShape::kBroken;
  if (bytes.size() > kLongestSequence) return SequenceShape::kBroken;
  if (bytes.size() == 1) return SequenceShape::kIncomplete;
  char kind = bytes[1];
  if (kind == kEsc) {
    // An extra ESC in front of a sequence means Alt.
    if (bytes.size() == 2) return SequenceShape::kIncomplete;
    if (bytes[2] != '[' && bytes[2] != 'O') return SequenceShape::kBroken;
    return ShapeOfSequence(bytes.substr(1));
  }
  if (kind != '[' && kind != 'O') {
    return static_cast<unsigned char>(kind) < 0x80 ? SequenceShape::kComplete
                                                   : SequenceShape::kBroken;
  }
  size_t i = 2;
  if (kind == '[' && bytes.size() > 2 && bytes[2] == '[') {  // ESC [ [ X
    if (bytes.size() == 3) return SequenceShape::kIncomplete;
    unsigned char last = static_cast<unsigned char>(bytes[3]);
    return bytes.size() == 4 && last >= 0x40 && last <= 0x7E ? SequenceShape::kComplete
                                                             : SequenceShape::kBroken;
  }
  for (; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x30 && c <= 0x3F) continue;  // parameters
    bool final = (c >= 0x40 && c <= 0x7E) || (kind == '[' && c == '$');
    if (!final) return SequenceShape::kBroken;
    return i + 1 == bytes.size() ? SequenceShape::kComplete : SequenceShape::kBroken;
  }
  return SequenceShape::kIncomplete;
}

bool DecodeSequence(std::string_view sequence, KeyPress& key) {
  if (ShapeOfSequence(sequence) != SequenceShape::kComplete) return false;
  if (sequence[1] == kEsc) {
    KeyPress inner;
    return DecodeSequence(sequence.substr(1), inner) && AltOf(inner, key);
  }
  if (sequence.size() == 2) return AltKey(static_cast<uint8_t>(sequence[1]), key);
  std::string_view body = sequence.substr(2);
  return sequence[1] == '[' ? DecodeCsi(body, key) : DecodeSs3(body, key);
}

void AddDescribedKeys(KeyDecoder& decoder,
                      const std::function<std::string(const std::string&)>& capability) {
  struct Named {
    const char* capability;
    KeyPress key;
  };
  const Named kKeys[] = {
      {"kcuu1", ExtendedKey(bios::kUp)},       {"kcud1", ExtendedKey(bios::kDown)},
      {"kcub1", ExtendedKey(bios::kLeft)},     {"kcuf1", ExtendedKey(bios::kRight)},
      {"khome", ExtendedKey(bios::kHome)},     {"kend", ExtendedKey(bios::kEnd)},
      {"kpp", ExtendedKey(bios::kPgUp)},       {"knp", ExtendedKey(bios::kPgDn)},
      {"kich1", ExtendedKey(bios::kIns)},      {"kdch1", ExtendedKey(bios::kDel)},
      {"kcbt", ExtendedKey(bios::kShiftTab)},  {"kent", CharacterKey(bios::kEnter)},
      {"kLFT5", ExtendedKey(bios::kCtrlLeft)}, {"kRIT5", ExtendedKey(bios::kCtrlRight)},
      {"kEND5", ExtendedKey(bios::kCtrlEnd)},  {"kHOM5", ExtendedKey(bios::kCtrlHome)},
      {"kNXT5", ExtendedKey(bios::kCtrlPgDn)}, {"kPRV5", ExtendedKey(bios::kCtrlPgUp)},
  };
  for (const Named& named : kKeys) decoder.AddSequence(capability(named.capability), named.key);

  auto functionKey = [&](int n) { return capability("kf" + std::to_string(n)); };
  for (int n = 1; n <= 10; ++n)
    decoder.AddSequence(functionKey(n), FunctionKey(n, false, false, false));
  // The Linux console and rxvt number Shift+F1..F10 as F11..F20; xterm and
  // its kind as F13..F22, with Ctrl from F25 and Alt from F49 (sequences with
  // modifier parameters, which the decoder also reads by itself).
  std::string f13 = functionKey(13);
  bool shiftFromF11 = !f13.empty() && f13.find(';') == std::string::npos;
  for (int n = 1; n <= 10; ++n) {
    decoder.AddSequence(functionKey(n + (shiftFromF11 ? 10 : 12)),
                        FunctionKey(n, true, false, false));
    if (!shiftFromF11) {
      decoder.AddSequence(functionKey(n + 24), FunctionKey(n, false, true, false));
      decoder.AddSequence(functionKey(n + 48), FunctionKey(n, false, false, true));
    }
  }
}

bool KeyDecoder::AddSequence(std::string_view bytes, KeyPress key) {
  if (bytes.size() < 2 || ShapeOfSequence(bytes) != SequenceShape::kComplete) return false;
  sequences_[std::string(bytes)] = key;
  return true;
}

bool KeyDecoder::Lookup(std::string_view sequence, KeyPress& key) const {
  auto it = sequences_.find(sequence);
  if (it != sequences_.end()) {
    key = it->second;
    return true;
  }
  return DecodeSequence(sequence, key);
}

void KeyDecoder::Reset() {
  pending_.clear();
  utf8_.Reset();
}

KeyPress KeyDecoder::ControlKey(uint8_t byte) const {
  if (byte == 0) return ExtendedKey(bios::kCtrl2);
  if (byte == eraseByte_) return CharacterKey(bios::kBackspace);
  if (byte == 8 || byte == 127) return CharacterKey(bios::kCtrlBackspace);
  return CharacterKey(byte);
}

void KeyDecoder::FeedPlain(uint8_t byte, std::vector<KeyPress>& keys) {
  if (byte == static_cast<uint8_t>(kEsc) && !utf8_.Busy()) {
    pending_.assign(1, kEsc);
    return;
  }
  if (byte < 0x80 && !utf8_.Busy()) {
    keys.push_back(byte < 0x20 || byte == 0x7F ? ControlKey(byte) : CharacterKey(byte));
    return;
  }
  char32_t ch = 0;
  Utf8Decoder::Result result = utf8_.Feed(byte, ch);
  if (result == Utf8Decoder::Result::kBrokenOff) {
    FeedPlain(byte, keys);
    return;
  }
  if (result == Utf8Decoder::Result::kDone) keys.push_back(TypedKey(ch));
}

void KeyDecoder::Feed(uint8_t byte, std::vector<KeyPress>& keys) {
  if (pending_.empty()) {
    FeedPlain(byte, keys);
    return;
  }
  pending_ += static_cast<char>(byte);
  Resolve(keys);
}

void KeyDecoder::Resolve(std::vector<KeyPress>& keys) {
  switch (ShapeOfSequence(pending_)) {
    case SequenceShape::kIncomplete:
      return;
    case SequenceShape::kBroken: {
      if (pending_.size() >= 2 && pending_[1] == kEsc) {
        // ESC ESC x: an Escape, then ESC x.
        keys.push_back(CharacterKey(bios::kEscape));
        pending_.erase(0, 1);
        Resolve(keys);
        return;
      }
      if (pending_.size() == 2) {
        // ESC with a byte that starts a UTF-8 character: Escape, then the
        // character.
        uint8_t last = static_cast<uint8_t>(pending_.back());
        pending_.clear();
        keys.push_back(CharacterKey(bios::kEscape));
        FeedPlain(last, keys);
        return;
      }
      // A sequence broken off by a byte that cannot belong to it: drop the
      // sequence and take the byte on its own.
      uint8_t last = static_cast<uint8_t>(pending_.back());
      pending_.clear();
      FeedPlain(last, keys);
      return;
    }
    case SequenceShape::kComplete: {
      std::string sequence;
      sequence.swap(pending_);
      KeyPress key;
      if (Lookup(sequence, key)) {
        keys.push_back(key);
      } else if (sequence.size() == 2) {
        // ESC and a key without an Alt form: both keys as they are.
        keys.push_back(CharacterKey(bios::kEscape));
        FeedPlain(static_cast<uint8_t>(sequence[1]), keys);
      }
      return;
    }
  }
}

void KeyDecoder::Timeout(std::vector<KeyPress>& keys) {
  utf8_.Reset();
  if (pending_.empty()) return;
  std::string sequence;
  sequence.swap(pending_);
  if (sequence.size() == 1) {
    keys.push_back(CharacterKey(bios::kEscape));
    return;
  }
  if (sequence[1] == kEsc) {
    keys.push_back(CharacterKey(bios::kEscape));
    pending_ = sequence.substr(1);
    Timeout(keys);
    return;
  }
  if (sequence.size() == 2) {  // ESC [ or ESC O typed by hand
    KeyPress key;
    if (AltKey(static_cast<uint8_t>(sequence[1]), key)) {
      keys.push_back(key);
    } else {
      keys.push_back(CharacterKey(bios::kEscape));
      keys.push_back(CharacterKey(static_cast<uint8_t>(sequence[1])));
    }
  }
  // A longer sequence left incomplete is dropped.
}

}  // namespace host
