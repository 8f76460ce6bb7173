#include "host/key_script.h"

#include <cctype>

#include "host/bios_keys.h"
#include "host/cp437.h"

namespace host {
namespace {

struct NamedKey {
  const char* name;
  KeyPress key;
};

// The fixed names; the numbered families (F, S-F, C-F, A-F, A-digit, KP) are
// worked out in NumberedKey.
const NamedKey kNamedKeys[] = {
    {"Enter", CharacterKey(bios::kEnter)},
    {"Esc", CharacterKey(bios::kEscape)},
    {"Tab", CharacterKey(bios::kTab)},
    {"S-Tab", ExtendedKey(bios::kShiftTab)},
    {"BS", CharacterKey(bios::kBackspace)},
    {"C-BS", CharacterKey(bios::kCtrlBackspace)},
    {"C-Enter", CharacterKey(bios::kCtrlEnter)},
    {"Space", CharacterKey(' ')},
    {"Up", ExtendedKey(bios::kUp)},
    {"Down", ExtendedKey(bios::kDown)},
    {"Left", ExtendedKey(bios::kLeft)},
    {"Right", ExtendedKey(bios::kRight)},
    {"Home", ExtendedKey(bios::kHome)},
    {"End", ExtendedKey(bios::kEnd)},
    {"PgUp", ExtendedKey(bios::kPgUp)},
    {"PgDn", ExtendedKey(bios::kPgDn)},
    {"Ins", ExtendedKey(bios::kIns)},
    {"Del", ExtendedKey(bios::kDel)},
    {"C-Left", ExtendedKey(bios::kCtrlLeft)},
    {"C-Right", ExtendedKey(bios::kCtrlRight)},
    {"C-End", ExtendedKey(bios::kCtrlEnd)},
};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// "1".."10" -> 1..10, anything else 0.
int FunctionNumber(std::string_view digits) {
  if (digits == "10") return 10;
  if (digits.size() == 1 && digits[0] >= '1' && digits[0] <= '9') return digits[0] - '0';
  return 0;
}

bool NumberedKey(std::string_view name, KeyPress& key) {
  struct Family {
    const char* prefix;
    bool shift, ctrl, alt;
  };
  static const Family kFamilies[] = {{"F", false, false, false},
                                     {"S-F", true, false, false},
                                     {"C-F", false, true, false},
                                     {"A-F", false, false, true}};
  for (const Family& family : kFamilies) {
    std::string_view prefix = family.prefix;
    if (!StartsWithNoCase(name, prefix)) continue;
    if (int n = FunctionNumber(name.substr(prefix.size()))) {
      key = FunctionKey(n, family.shift, family.ctrl, family.alt);
      return true;
    }
  }
  if (name.size() == 3 && StartsWithNoCase(name, "A-") &&
      std::isdigit(static_cast<unsigned char>(name[2]))) {
    return AltKey(static_cast<uint8_t>(name[2]), key);
  }
  if (name.size() == 3 && StartsWithNoCase(name, "KP") &&
      std::isdigit(static_cast<unsigned char>(name[2]))) {
    key = KeypadKey(name[2]);
    return true;
  }
  return false;
}

void AddTyped(std::string_view utf8, bool typeAhead, std::vector<ScriptItem>& items) {
  Utf8Decoder decoder;
  for (char c : utf8) {
    char32_t ch = 0;
    Utf8Decoder::Result result = decoder.Feed(static_cast<uint8_t>(c), ch);
    if (result == Utf8Decoder::Result::kBrokenOff)
      result = decoder.Feed(static_cast<uint8_t>(c), ch);
    if (result == Utf8Decoder::Result::kDone)
      items.push_back(ScriptItem{ScriptItem::Kind::kKey, TypedKey(ch), typeAhead});
  }
}

void AddToken(std::string_view token, bool typeAhead, std::vector<ScriptItem>& items) {
  KeyPress key;
  if (EqualNoCase(token, "Snap")) {
    items.push_back(ScriptItem{ScriptItem::Kind::kSnap, KeyPress{}, false});
  } else if (LookUpKeyName(token, key)) {
    items.push_back(ScriptItem{ScriptItem::Kind::kKey, key, typeAhead});
  } else {
    AddTyped(token, typeAhead, items);
  }
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

bool LookUpKeyName(std::string_view name, KeyPress& key) {
  for (const NamedKey& named : kNamedKeys) {
    if (EqualNoCase(name, named.name)) {
      key = named.key;
      return true;
    }
  }
  return NumberedKey(name, key);
}

std::string KeyName(const KeyPress& key) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key) return named.name;
  }
  static const char* const kFamilies[] = {"F", "S-F", "C-F", "A-F"};
  if (key.ch == 0 && key.ext >= bios::kF1 && key.ext <= bios::kAltF1 + 9 &&
      !(key.ext > bios::kF1 + 9 && key.ext < bios::kShiftF1)) {
    int index = key.ext < bios::kShiftF1 ? key.ext - bios::kF1 : key.ext - bios::kShiftF1 + 10;
    return std::string(kFamilies[index / 10]) + std::to_string(index % 10 + 1);
  }
  if (key.ch == 0 && key.ext >= bios::kAlt1 && key.ext <= bios::kAlt1 + 9) {
    return "A-" + std::to_string((key.ext - bios::kAlt1 + 1) % 10);
  }
  if (key.ch >= '0' && key.ch <= '9' && key == KeypadKey(static_cast<char>(key.ch))) {
    return std::string("KP") + static_cast<char>(key.ch);
  }
  return "";
}

bool ParseKeyScript(std::string_view text, bool withComments, std::vector<ScriptItem>& items,
                    std::string& error) {
  error.clear();
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (withComments && c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    bool typeAhead = false;
    if (c == '+' && i + 1 < text.size() && !IsBlank(text[i + 1])) {
      typeAhead = true;
      ++i;
    }
    if (text[i] == '"') {
      size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) {
        error = "Toetsenlijst: het aanhalingsteken na positie " + std::to_string(i + 1) +
                " wordt niet gesloten.";
        return false;
      }
      AddTyped(text.substr(i + 1, close - i - 1), typeAhead, items);
      i = close + 1;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !IsBlank(text[end]) && !(withComments && text[end] == '#')) ++end;
    AddToken(text.substr(i, end - i), typeAhead, items);
    i = end;
  }
  return true;
}

}  // namespace host
