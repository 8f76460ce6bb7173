#include "host/key_script.h"

#include <gtest/gtest.h>

#include <ostream>

#include "host/bios_keys.h"

namespace host {
void PrintTo(const ScriptItem& item, std::ostream* os) {
  if (item.kind == ScriptItem::Kind::kSnap) {
    *os << "Snap";
    return;
  }
  *os << (item.typeAhead ? "+" : "") << "{ch " << int(item.key.ch) << ", ext " << int(item.key.ext)
      << ", scan " << int(item.key.scan) << ", typed U+" << std::hex << uint32_t(item.key.typed)
      << std::dec << "}";
}
bool operator==(const ScriptItem& a, const ScriptItem& b) {
  return a.kind == b.kind && a.key == b.key && a.typeAhead == b.typeAhead;
}
}  // namespace host

namespace {

using host::KeyPress;
using host::ScriptItem;

ScriptItem Key(KeyPress key, bool ahead = false) {
  return ScriptItem{ScriptItem::Kind::kKey, key, ahead};
}
ScriptItem Ext(uint8_t code, bool ahead = false) { return Key(host::ExtendedKey(code), ahead); }
ScriptItem Chr(uint8_t ch, uint8_t scan, bool ahead = false) {
  return Key(KeyPress{ch, 0, scan}, ahead);
}
// A character typed beyond ASCII: its CP437 code (0 when CP437 lacks it).
ScriptItem Typed(uint8_t ch, char32_t typed) { return Key(KeyPress{ch, 0, 0, typed}); }
const ScriptItem kSnap{ScriptItem::Kind::kSnap, KeyPress{}, false};

struct Case {
  const char* label;
  std::string script;
  bool withComments;
  std::vector<ScriptItem> items;
};

// A case is named by its label, in test names too (rather than by its bytes).
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class KeyScriptTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyScriptTable, Parses) {
  const Case& c = GetParam();
  std::vector<ScriptItem> items;
  std::string error;
  EXPECT_TRUE(host::ParseKeyScript(c.script, c.withComments, items, error))
      << c.label << ": " << error;
  EXPECT_EQ(items, c.items) << c.label;
}

const Case kCases[] = {
    {"names of the key list",
     "Enter Esc Tab S-Tab BS C-BS C-Enter Space",
     false,
     {Chr(13, 28), Chr(27, 1), Chr(9, 15), Ext(15), Chr(8, 14), Chr(127, 14), Chr(10, 28),
      Chr(' ', 57)}},
    {"cursor block",
     "Up Down Left Right Home End PgUp PgDn Ins Del C-Left C-Right C-End",
     false,
     {Ext(72), Ext(80), Ext(75), Ext(77), Ext(71), Ext(79), Ext(73), Ext(81), Ext(82), Ext(83),
      Ext(115), Ext(116), Ext(117)}},
    {"function keys",
     "F1 F10 S-F1 S-F10 C-F1 C-F10 A-F1 A-F10",
     false,
     {Ext(59), Ext(68), Ext(84), Ext(93), Ext(94), Ext(103), Ext(104), Ext(113)}},
    {"Alt with digits", "A-1 A-9 A-0", false, {Ext(120), Ext(128), Ext(129)}},
    {"keypad digits carry keypad scan codes",
     "KP0 KP5 KP8 KP9",
     false,
     {Chr('0', 82), Chr('5', 76), Chr('8', 72), Chr('9', 73)}},
    {"names are case-insensitive",
     "enter ESC s-tab c-bs f5 a-f3 kp8 SNAP",
     false,
     {Chr(13, 28), Chr(27, 1), Ext(15), Chr(127, 14), Ext(63), Ext(106), Chr('8', 72), kSnap}},
    {"other tokens are typed", "MEI", false, {Chr('M', 50), Chr('E', 18), Chr('I', 23)}},
    {"names not in the list are typed",
     "F11 A-B",
     false,
     {Chr('F', 33), Chr('1', 2), Chr('1', 2), Chr('A', 30), Chr('-', 12), Chr('B', 48)}},
    {"quoted text keeps its blanks",
     "\"a b\" Enter",
     false,
     {Chr('a', 30), Chr(' ', 57), Chr('b', 48), Chr(13, 28)}},
    {"quoted key name is typed", "\"Esc\"", false, {Chr('E', 18), Chr('s', 31), Chr('c', 46)}},
    {"empty quotes type nothing", "\"\" F1", false, {Ext(59)}},
    {"UTF-8 becomes CP437",
     "\"co\xC3\xB6rdinaat\" \xC3\xAB",
     false,
     {Chr('c', 46), Chr('o', 24), Typed(0x94, U'ö'), Chr('r', 19), Chr('d', 32), Chr('i', 23),
      Chr('n', 49), Chr('a', 30), Chr('a', 30), Chr('t', 20), Typed(0x89, U'ë')}},
    {"characters CP437 lacks keep only what they type",
     "\"1\xE2\x82\xAC\"",
     false,
     {Chr('1', 2), Typed(0, U'€')}},
    {"plus types ahead", "Enter +Esc F2", false, {Chr(13, 28), Chr(27, 1, true), Ext(60)}},
    {"plus on typed text",
     "+JA +\"n e\"",
     false,
     {Chr('J', 36, true), Chr('A', 30, true), Chr('n', 49, true), Chr(' ', 57, true),
      Chr('e', 18, true)}},
    {"a plus alone is typed", "+ ++", false, {Chr('+', 13), Chr('+', 13, true)}},
    {"snapshots between keys", "F5 Snap Esc Snap", false, {Ext(63), kSnap, Chr(27, 1), kSnap}},
    {"blanks of every kind separate", "\tF1\n\r F2  ", false, {Ext(59), Ext(60)}},
    {"comments in a key file", "F1 # F2 Esc\nF3#F4\n\"#\"", true, {Ext(59), Ext(61), Chr('#', 4)}},
    {"no comments on the command line",
     "F1 #F2",
     false,
     {Ext(59), Chr('#', 4), Chr('F', 33), Chr('2', 3)}},
};
INSTANTIATE_TEST_SUITE_P(Scripts, KeyScriptTable, ::testing::ValuesIn(kCases));

TEST(KeyScript, UnclosedQuoteIsAnError) {
  std::vector<ScriptItem> items;
  std::string error;
  EXPECT_FALSE(host::ParseKeyScript("F1 \"abc", false, items, error));
  EXPECT_NE(error.find("aanhalingsteken"), std::string::npos) << error;
  EXPECT_EQ(items, std::vector<ScriptItem>{Ext(59)});
}

TEST(KeyScript, EveryKeyNameComesBackFromItsKey) {
  std::vector<std::string> names = {"Enter",   "Esc",     "Tab",  "S-Tab", "BS",   "C-BS",
                                    "C-Enter", "Space",   "Up",   "Down",  "Left", "Right",
                                    "Home",    "End",     "PgUp", "PgDn",  "Ins",  "Del",
                                    "C-Left",  "C-Right", "C-End"};
  for (const char* family : {"F", "S-F", "C-F", "A-F"}) {
    for (int n = 1; n <= 10; ++n) names.push_back(family + std::to_string(n));
  }
  for (int n = 0; n <= 9; ++n) {
    names.push_back("A-" + std::to_string(n));
    names.push_back("KP" + std::to_string(n));
  }
  std::vector<KeyPress> seen;
  for (const std::string& name : names) {
    KeyPress key;
    ASSERT_TRUE(host::LookUpKeyName(name, key)) << name;
    EXPECT_EQ(host::KeyName(key), name);
    for (const KeyPress& other : seen)
      EXPECT_FALSE(other == key) << name << " is the key of another name";
    seen.push_back(key);
  }
  EXPECT_EQ(host::KeyName(KeyPress{'8', 0, 9}), "");  // the 8 of the main block
}

}  // namespace
