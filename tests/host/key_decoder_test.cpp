#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "host/bios_keys.h"

namespace host {
void PrintTo(const KeyPress& key, std::ostream* os) {
  *os << "{ch " << int(key.ch) << ", ext " << int(key.ext) << ", scan " << int(key.scan)
      << ", typed U+" << std::hex << uint32_t(key.typed) << std::dec << "}";
}
}  // namespace host

namespace {

using host::KeyPress;

KeyPress Ext(uint8_t code) { return host::ExtendedKey(code); }
KeyPress Chr(uint8_t ch, uint8_t scan) { return KeyPress{ch, 0, scan}; }
// A character typed beyond ASCII: its CP437 code (0 when CP437 lacks it).
KeyPress Typed(uint8_t ch, char32_t typed) { return KeyPress{ch, 0, 0, typed}; }
KeyPress F(int n) { return Ext(static_cast<uint8_t>(58 + n)); }
KeyPress ShiftF(int n) { return Ext(static_cast<uint8_t>(83 + n)); }
KeyPress CtrlF(int n) { return Ext(static_cast<uint8_t>(93 + n)); }
KeyPress AltF(int n) { return Ext(static_cast<uint8_t>(103 + n)); }

const KeyPress kEscape = Chr(27, 1);

struct Case {
  const char* label;
  std::string bytes;
  std::vector<KeyPress> keys;
  bool waitsForMore = false;  // the bytes end in the middle of a sequence
};

std::vector<KeyPress> Decode(host::KeyDecoder& decoder, const Case& c) {
  std::vector<KeyPress> keys;
  for (char byte : c.bytes) decoder.Feed(static_cast<uint8_t>(byte), keys);
  EXPECT_EQ(decoder.Pending(), c.waitsForMore) << c.label;
  decoder.Timeout(keys);
  EXPECT_FALSE(decoder.Pending()) << c.label;
  return keys;
}

// A case is named by its label, in test names too (rather than by its bytes).
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, DecodesToBiosKeys) {
  const Case& c = GetParam();
  host::KeyDecoder decoder;
  EXPECT_EQ(Decode(decoder, c), c.keys) << c.label;
}

const Case kFunctionKeys[] = {
    {"xterm F1 (SS3 P)", "\x1bOP", {F(1)}},
    {"xterm F4 (SS3 S)", "\x1bOS", {F(4)}},
    {"vt220 F1 (CSI 11~)", "\x1b[11~", {F(1)}},
    {"F5", "\x1b[15~", {F(5)}},
    {"F6", "\x1b[17~", {F(6)}},
    {"F10", "\x1b[21~", {F(10)}},
    {"Linux console F1", "\x1b[[A", {F(1)}},
    {"Linux console F5", "\x1b[[E", {F(5)}},
    {"Shift+F1 (CSI 1;2P)", "\x1b[1;2P", {ShiftF(1)}},
    {"Shift+F7 (CSI 18;2~)", "\x1b[18;2~", {ShiftF(7)}},
    {"Shift+F10", "\x1b[21;2~", {ShiftF(10)}},
    {"old xterm Shift+F1 (SS3 2P)", "\x1bO2P", {ShiftF(1)}},
    {"Linux console Shift+F3 (CSI 25~)", "\x1b[25~", {ShiftF(3)}},
    {"Linux console Shift+F7 (CSI 31~)", "\x1b[31~", {ShiftF(7)}},
    {"Linux console Shift+F10 (CSI 34~)", "\x1b[34~", {ShiftF(10)}},
    {"Ctrl+F1", "\x1b[1;5P", {CtrlF(1)}},
    {"Ctrl+F5", "\x1b[15;5~", {CtrlF(5)}},
    {"Ctrl+Shift+F5 counts as Ctrl", "\x1b[15;6~", {CtrlF(5)}},
    {"Alt+F1", "\x1b[1;3P", {AltF(1)}},
    {"Alt+F3", "\x1b[1;3R", {AltF(3)}},
    {"Alt+F8", "\x1b[19;3~", {AltF(8)}},
    {"Ctrl+Alt+F4 counts as Alt", "\x1b[1;7S", {AltF(4)}},
    {"Alt+F5 as ESC before the F5 sequence", "\x1b\x1b[15~", {AltF(5)}},
    {"rxvt Ctrl+F2 (CSI 12^)", "\x1b[12^", {CtrlF(2)}},
    {"rxvt Shift+F4 (CSI 14$)", "\x1b[14$", {ShiftF(4)}},
    {"F11 is not delivered", "\x1b[23~", {}},
    {"Shift+F12 is not delivered", "\x1b[24;2~", {}},
};
INSTANTIATE_TEST_SUITE_P(FunctionKeys, KeyDecoderTable, ::testing::ValuesIn(kFunctionKeys));

const Case kCursorKeys[] = {
    {"Up (CSI A)", "\x1b[A", {Ext(72)}},
    {"Up (SS3 A, application mode)", "\x1bOA", {Ext(72)}},
    {"Down", "\x1b[B", {Ext(80)}},
    {"Right", "\x1b[C", {Ext(77)}},
    {"Left", "\x1bOD", {Ext(75)}},
    {"Home (CSI H)", "\x1b[H", {Ext(71)}},
    {"Home (SS3 H)", "\x1bOH", {Ext(71)}},
    {"Home (CSI 1~)", "\x1b[1~", {Ext(71)}},
    {"Home (rxvt CSI 7~)", "\x1b[7~", {Ext(71)}},
    {"End (CSI F)", "\x1b[F", {Ext(79)}},
    {"End (CSI 4~)", "\x1b[4~", {Ext(79)}},
    {"End (rxvt CSI 8~)", "\x1b[8~", {Ext(79)}},
    {"PgUp", "\x1b[5~", {Ext(73)}},
    {"PgDn", "\x1b[6~", {Ext(81)}},
    {"Ins", "\x1b[2~", {Ext(82)}},
    {"Del", "\x1b[3~", {Ext(83)}},
    {"Ctrl+Left", "\x1b[1;5D", {Ext(115)}},
    {"Ctrl+Right", "\x1b[1;5C", {Ext(116)}},
    {"Ctrl+End", "\x1b[1;5F", {Ext(117)}},
    {"Ctrl+End (CSI 4;5~)", "\x1b[4;5~", {Ext(117)}},
    {"Ctrl+Home", "\x1b[1;5H", {Ext(119)}},
    {"Ctrl+PgDn", "\x1b[6;5~", {Ext(118)}},
    {"Ctrl+PgUp", "\x1b[5;5~", {Ext(132)}},
    {"old xterm Ctrl+Left (SS3 5D)", "\x1bO5D", {Ext(115)}},
    {"rxvt Ctrl+Right (SS3 c)", "\x1bOc", {Ext(116)}},
    {"rxvt Shift+Up (CSI a) is Up", "\x1b[a", {Ext(72)}},
    {"Shift+Right is Right", "\x1b[1;2C", {Ext(77)}},
    {"Ctrl+Up is not delivered", "\x1b[1;5A", {}},
    {"Alt+Left is not delivered", "\x1b[1;3D", {}},
    {"Ctrl+Del is not delivered", "\x1b[3;5~", {}},
    {"Shift+Tab", "\x1b[Z", {Ext(15)}},
};
INSTANTIATE_TEST_SUITE_P(CursorKeys, KeyDecoderTable, ::testing::ValuesIn(kCursorKeys));

const Case kKeypad[] = {
    {"keypad 8", "\x1bOx", {Chr('8', 72)}}, {"keypad 7", "\x1bOw", {Chr('7', 71)}},
    {"keypad 9", "\x1bOy", {Chr('9', 73)}}, {"keypad 4", "\x1bOt", {Chr('4', 75)}},
    {"keypad 5", "\x1bOu", {Chr('5', 76)}}, {"keypad 6", "\x1bOv", {Chr('6', 77)}},
    {"keypad 1", "\x1bOq", {Chr('1', 79)}}, {"keypad 2", "\x1bOr", {Chr('2', 80)}},
    {"keypad 3", "\x1bOs", {Chr('3', 81)}}, {"keypad 0", "\x1bOp", {Chr('0', 82)}},
    {"keypad .", "\x1bOn", {Chr('.', 83)}}, {"keypad +", "\x1bOk", {Chr('+', 78)}},
    {"keypad -", "\x1bOm", {Chr('-', 74)}}, {"keypad *", "\x1bOj", {Chr('*', 55)}},
    {"keypad /", "\x1bOo", {Chr('/', 53)}}, {"keypad Enter", "\x1bOM", {Chr(13, 28)}},
};
INSTANTIATE_TEST_SUITE_P(Keypad, KeyDecoderTable, ::testing::ValuesIn(kKeypad));

const Case kCharacters[] = {
    {"letters with their scan codes", "aZ", {Chr('a', 30), Chr('Z', 44)}},
    {"main-block 8 is not the keypad", "8", {Chr('8', 9)}},
    {"Enter", "\r", {Chr(13, 28)}},
    {"Ctrl+J is Ctrl+Enter", "\n", {Chr(10, 28)}},
    {"Tab", "\t", {Chr(9, 15)}},
    {"DEL byte is Backspace", "\x7f", {Chr(8, 14)}},
    {"BS byte is then Ctrl+Backspace", "\b", {Chr(127, 14)}},
    {"Ctrl+A", "\x01", {Chr(1, 30)}},
    {"Ctrl+@ is the NUL key", std::string(1, '\0'), {Ext(3)}},
    {"e diaeresis in UTF-8", "\xC3\xAB", {Typed(0x89, U'ë')}},
    {"box drawing typed in UTF-8", "═", {Typed(0xCD, U'═')}},
    {"euro sign is not in CP437", "€x", {Typed(0, U'€'), Chr('x', 45)}},
    {"Ctrl+Enter (CSI u)", "\x1b[13;5u", {Chr(10, 28)}},
    {"Ctrl+Enter (modifyOtherKeys)", "\x1b[27;5;13~", {Chr(10, 28)}},
    {"Ctrl+Backspace (CSI u)", "\x1b[127;5u", {Chr(127, 14)}},
    {"Ctrl+Backspace (modifyOtherKeys, BS)", "\x1b[27;5;8~", {Chr(127, 14)}},
    {"Shift+Tab (CSI u)", "\x1b[9;2u", {Ext(15)}},
    {"Ctrl+a (CSI u)", "\x1b[97;5u", {Chr(1, 30)}},
    {"plain e diaeresis (CSI u)", "\x1b[235u", {Typed(0x89, U'ë')}},
    {"Alt+1",
     "\x1b"
     "1",
     {Ext(120)}},
    {"Alt+3",
     "\x1b"
     "3",
     {Ext(122)}},
    {"Alt+0",
     "\x1b"
     "0",
     {Ext(129)}},
    {"Alt+Q", "\x1bq", {Ext(16)}},
    {"Alt+3 (CSI u)", "\x1b[51;3u", {Ext(122)}},
    {"ESC and a key without Alt form: both", "\x1b.", {kEscape, Chr('.', 52)}},
    {"ESC and Enter: both", "\x1b\r", {kEscape, Chr(13, 28)}},
    {"ESC and UTF-8: both", "\x1b\xC3\xAB", {kEscape, Typed(0x89, U'ë')}},
};
INSTANTIATE_TEST_SUITE_P(Characters, KeyDecoderTable, ::testing::ValuesIn(kCharacters));

const Case kEscapes[] = {
    {"lone ESC waits, then is Escape", "\x1b", {kEscape}, true},
    {"two ESCs", "\x1b\x1b", {kEscape, kEscape}, true},
    {"three ESCs", "\x1b\x1b\x1b", {kEscape, kEscape, kEscape}, true},
    {"ESC [ typed by hand", "\x1b[", {kEscape, Chr('[', 26)}, true},
    {"ESC O typed by hand is Alt+O", "\x1bO", {Ext(24)}, true},
    {"incomplete sequence is dropped", "\x1b[1;5", {}, true},
    {"sequence broken off by a new one", "\x1b[1;\x1b[B", {Ext(80)}},
    {"sequence broken off by a character", "\x1b[1\x01", {Chr(1, 30)}},
    {"half a UTF-8 character is dropped", "\xC3", {}, true},
    {"keys in a row",
     "\x1b[15~\x1bOx\x1b"
     "3a",
     {F(5), Chr('8', 72), Ext(122), Chr('a', 30)}},
    {"mouse report is ignored", "\x1b[<0;12;5M", {}},
    {"private reply is ignored", "\x1b[?1;2c", {}},
    {"unknown key number", "\x1b[99~", {}},
};
INSTANTIATE_TEST_SUITE_P(Escapes, KeyDecoderTable, ::testing::ValuesIn(kEscapes));

TEST(KeyDecoder, RecoversFromARunawaySequence) {
  host::KeyDecoder decoder;
  std::vector<KeyPress> keys;
  for (char c : "\x1b[" + std::string(40, '1') + "\x1b[B")
    decoder.Feed(static_cast<uint8_t>(c), keys);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), Ext(80));
  keys.pop_back();
  for (const KeyPress& key : keys) EXPECT_EQ(key, Chr('1', 2));
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoder, EraseByteChoosesWhichOfBsAndDelIsBackspace) {
  host::KeyDecoder decoder;
  decoder.SetEraseByte(8);
  std::vector<KeyPress> keys;
  decoder.Feed(8, keys);
  decoder.Feed(127, keys);
  EXPECT_EQ(keys, (std::vector<KeyPress>{Chr(8, 14), Chr(127, 14)}));
}

TEST(KeyDecoder, TerminalDescriptionSequencesComeFirst) {
  host::KeyDecoder decoder;
  // The Linux console numbers Shift+F1 as F11.
  EXPECT_TRUE(decoder.AddSequence("\x1b[23~", ShiftF(1)));
  EXPECT_TRUE(decoder.AddSequence("\x1b[[A", F(1)));
  std::vector<KeyPress> keys;
  for (char c : std::string("\x1b[23~\x1b[[A\x1b[24~")) decoder.Feed(static_cast<uint8_t>(c), keys);
  EXPECT_EQ(keys, (std::vector<KeyPress>{ShiftF(1), F(1)}));
}

TEST(KeyDecoder, OnlyCompleteEscapeSequencesAreTakenFromTheDescription) {
  host::KeyDecoder decoder;
  for (const char* bad : {"", "\x1b", "\x1b[1;5", "\x08", "abc", "\x1b[1~x"}) {
    EXPECT_FALSE(decoder.AddSequence(bad, F(1))) << bad;
  }
}

TEST(KeyDecoder, SequenceShapes) {
  using host::SequenceShape;
  struct ShapeCase {
    std::string bytes;
    SequenceShape shape;
  };
  const ShapeCase cases[] = {
      {"\x1b", SequenceShape::kIncomplete},
      {"\x1b[", SequenceShape::kIncomplete},
      {"\x1b[1;5", SequenceShape::kIncomplete},
      {"\x1b[1;5D", SequenceShape::kComplete},
      {"\x1b[[", SequenceShape::kIncomplete},
      {"\x1b[[A", SequenceShape::kComplete},
      {"\x1bO", SequenceShape::kIncomplete},
      {"\x1bOx", SequenceShape::kComplete},
      {"\x1b\x1b", SequenceShape::kIncomplete},
      {"\x1b\x1b[15~", SequenceShape::kComplete},
      {"\x1b\x1bx", SequenceShape::kBroken},
      {"\x1bq", SequenceShape::kComplete},
      {"\x1b[1\x1b", SequenceShape::kBroken},
      {"\x1b\xC3", SequenceShape::kBroken},
      {"x", SequenceShape::kBroken},
  };
  for (const ShapeCase& c : cases)
    EXPECT_EQ(host::ShapeOfSequence(c.bytes), c.shape) << c.bytes.substr(1);
}

}  // namespace

namespace {

std::vector<KeyPress> DecodeWith(const std::map<std::string, std::string>& description,
                                 const std::string& bytes) {
  host::KeyDecoder decoder;
  host::AddDescribedKeys(decoder, [&](const std::string& name) {
    auto it = description.find(name);
    return it == description.end() ? std::string() : it->second;
  });
  std::vector<KeyPress> keys;
  for (char c : bytes) decoder.Feed(static_cast<uint8_t>(c), keys);
  decoder.Timeout(keys);
  return keys;
}

TEST(DescribedKeys, LinuxConsoleNumbersShiftF1AsF11) {
  const std::map<std::string, std::string> linuxConsole = {
      {"kf1", "\x1b[[A"},   {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"}, {"kf13", "\x1b[25~"},
      {"kf20", "\x1b[34~"}, {"khome", "\x1b[1~"}, {"kcbt", "\x1b[Z"}};
  EXPECT_EQ(DecodeWith(linuxConsole, "\x1b[23~\x1b[24~\x1b[34~\x1b[[A"),
            (std::vector<KeyPress>{ShiftF(1), ShiftF(2), ShiftF(10), F(1)}));
}

TEST(DescribedKeys, XtermNumbersShiftF1AsF13) {
  const std::map<std::string, std::string> xterm = {{"kf1", "\x1bOP"},
                                                    {"kf11", "\x1b[23~"},
                                                    {"kf13", "\x1b[1;2P"},
                                                    {"kf25", "\x1b[1;5P"},
                                                    {"kf49", "\x1b[1;3P"}};
  // F11 stays undelivered; the modifier forms give Shift, Ctrl and Alt.
  EXPECT_EQ(DecodeWith(xterm, "\x1b[23~\x1b[1;2P\x1b[1;5P\x1b[1;3P"),
            (std::vector<KeyPress>{ShiftF(1), CtrlF(1), AltF(1)}));
}

TEST(DescribedKeys, DescriptionOfAnOddTerminalIsHonoured) {
  // A terminal whose Home key sends SS3 w (elsewhere keypad 7) and whose
  // F1 sends CSI 11~ with a private marker.
  const std::map<std::string, std::string> odd = {
      {"khome", "\x1bOw"}, {"kf1", "\x1b[?11~"}, {"kLFT5", "\x1b[1;5D"}};
  EXPECT_EQ(DecodeWith(odd, "\x1bOw\x1b[?11~\x1b[1;5D"),
            (std::vector<KeyPress>{Ext(71), F(1), Ext(115)}));
}

}  // namespace
