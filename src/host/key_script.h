#pragma once
// The key script of a headless run (--keys "..." or --keys-file FILE).
//
// Tokens are separated by whitespace. A token is
//   - a key name, case-insensitive: Enter Esc Tab S-Tab BS C-BS C-Enter Space
//     Up Down Left Right Home End PgUp PgDn Ins Del C-Left C-Right C-End
//     F1..F10 S-F1..S-F10 C-F1..C-F10 A-F1..A-F10 A-1..A-0 KP0..KP9;
//   - Snap: a screen snapshot;
//   - "quoted text" (may hold blanks): typed character by character;
//   - anything else: typed character by character too (MEI types M, E, I).
// A "+" in front of a token (+Esc, +"ja") types it ahead: each of its keys
// is put in the keyboard buffer as soon as every key before it has been read.
// Typed text is UTF-8 and becomes CP437 (ë -> 0x89); characters CP437 lacks
// are left out. In a key file "#" outside quotes starts a comment up to the
// end of the line.

#include <string>
#include <string_view>
#include <vector>

#include "host/console.h"

namespace host {

struct ScriptItem {
  enum class Kind { kKey, kSnap };
  Kind kind = Kind::kKey;
  KeyPress key;
  bool typeAhead = false;  // in the buffer once the keys before it are read
};

// Parses a key script; withComments for a key file. On a malformed script
// returns false with a Dutch message in error (items then holds the tokens
// before the fault).
bool ParseKeyScript(std::string_view text, bool withComments, std::vector<ScriptItem>& items,
                    std::string& error);

// The key of a key name (case-insensitive); false for a name not listed.
bool LookUpKeyName(std::string_view name, KeyPress& key);

// The key name of a key, as listed above (F5, S-Tab, KP8, ...); empty for a
// key without a name.
std::string KeyName(const KeyPress& key);

}  // namespace host
