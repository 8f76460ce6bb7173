#pragma once
// Turns the bytes a terminal sends into PC BIOS key presses.
//
// Understood: printable ASCII and UTF-8 (as CP437; characters CP437 lacks
// are dropped), control characters (Tab 9, Enter 13, Ctrl+J as Ctrl+Enter
// 10, the terminal's erase byte as Backspace 8 and the other of 8/127 as
// Ctrl+Backspace 127), ESC + key as Alt (Alt+1 -> 120), and the escape
// sequences of xterm, tmux, rxvt and the Linux console:
//   CSI n ~ and CSI n ; m ~           Home Ins Del End PgUp PgDn F1-F12,
//                                     Linux/rxvt CSI 25~..34~ = Shift+F3..F10
//   CSI [A..[E                        Linux console F1-F5
//   CSI 1 ; m X, SS3 X, SS3 m X       arrows, Home, End, F1-F4 (X = A-D H F P-S)
//   SS3 p..y n k m j o M              the keypad in application mode
//   CSI Z                             Shift+Tab
//   CSI c ; m u, CSI 27 ; m ; c ~     keys with modifiers (Ctrl+Enter, ...)
// where m is the xterm modifier (1 + Shift 1 + Alt 2 + Ctrl 4). Sequences
// the terminal's description names (AddSequence) are looked up first.
// Keys the BIOS service does not deliver (F11, Alt+arrows, Ctrl+Up, ...) and
// unknown sequences give nothing.
//
// The decoder is a state machine over bytes: Feed each byte as it comes;
// when a sequence stays incomplete for a moment (the user pressed Escape),
// call Timeout to deliver what is pending.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/console.h"
#include "host/cp437.h"

namespace host {

class KeyDecoder {
 public:
  // The byte the terminal sends for Backspace (127 or 8, default 127).
  void SetEraseByte(uint8_t byte) { eraseByte_ = byte; }
  // A sequence the terminal's description gives for a key. Only sequences
  // that begin with ESC and form one complete escape sequence are taken;
  // returns whether it was.
  bool AddSequence(std::string_view bytes, KeyPress key);

  // Feeds one byte; the keys it completes are appended to keys.
  void Feed(uint8_t byte, std::vector<KeyPress>& keys);
  // No further byte came in time: delivers what is pending (a lone ESC is
  // the Escape key).
  void Timeout(std::vector<KeyPress>& keys);
  // True while a sequence is incomplete.
  bool Pending() const { return !pending_.empty() || utf8_.Busy(); }
  void Reset();

 private:
  void FeedPlain(uint8_t byte, std::vector<KeyPress>& keys);
  void Resolve(std::vector<KeyPress>& keys);
  bool Lookup(std::string_view sequence, KeyPress& key) const;
  KeyPress ControlKey(uint8_t byte) const;

  uint8_t eraseByte_ = 127;
  std::string pending_;  // an escape sequence so far, ESC first
  Utf8Decoder utf8_;
  std::map<std::string, KeyPress, std::less<>> sequences_;
};

// Adds the key sequences a terminal description gives (capability names
// kf1, kcuu1, kLFT5, ...; capability answers a name with its string, empty
// when the terminal has none): F1-F10, Shift/Ctrl/Alt with them, the cursor
// block, Shift+Tab, keypad Enter and the Ctrl combinations of the cursor
// block.
void AddDescribedKeys(KeyDecoder& decoder,
                      const std::function<std::string(const std::string&)>& capability);

// The shape of an escape sequence so far (ESC first): still incomplete,
// complete with its last byte, or not an escape sequence.
enum class SequenceShape { kIncomplete, kComplete, kBroken };
SequenceShape ShapeOfSequence(std::string_view bytes);

// The key of one complete escape sequence by the built-in forms; false when
// it names no key the BIOS delivers.
bool DecodeSequence(std::string_view sequence, KeyPress& key);

}  // namespace host
