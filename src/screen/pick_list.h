#pragma once
// A sorted in-memory list of short texts with a current entry, and the
// key-entry field that picks one of them (completing the typed text and
// showing the neighbouring entries in a window).
//
// Entries compare with a-z upper-cased, otherwise by character code, a
// shorter text before a longer one that begins with it; a new entry goes
// before the first one that is not below it.

#include <string>
#include <vector>

struct PickList {
  int capacity = 0;     // most entries the list can hold
  int entryLength = 0;  // most characters an entry keeps
  int current = 0;      // 1..count; 0: no current entry
  int count = 0;
  std::vector<std::string> entries;  // sized once for the capacity
};

// Initialisation step of the module (window setting back to its start).
void InitPickList();

// An empty list for entries of at most entryLength characters.
bool CreatePickList(PickList& list, int entryLength, int capacity);
// Frees every entry; capacity 0.
void FreePickList(PickList& list);
// Rests on the first entry that is not below text (or an equal entry met on
// the way); false and no current entry when every entry is below it.
bool FindEntry(PickList& list, const std::string& text);
// Whether an entry equal to text (case ignored) exists; current unchanged.
bool HasEntry(PickList& list, const std::string& text);
// Inserts text (cut to entryLength) in its place; false when the list is full.
bool AddEntry(PickList& list, const std::string& text);
// The current entry's text; empty when there is none.
std::string CurrentEntry(const PickList& list);
// Past either end there is no current entry; one step further wraps around.
void NextEntry(PickList& list);
void PrevEntry(PickList& list);

// Where PickFromList shows its list: columns left..right, rows top..bottom.
void SetPickListWindow(int left, int top, int right, int bottom);
// Lets the user pick or type a text at (column, row), starting from proposal.
// Returns the text entered; present tells whether it is an entry of the list.
std::string PickFromList(PickList& list, const std::string& proposal, int column, int row,
                         bool& present);
