#pragma once
// The growable item array shared by the card, list and output layouts: at
// most 75 entries, numbered from 1 and kept in the order they were added,
// which is the order in which a layout is drawn and printed.

#include <cstdint>
#include <vector>

inline constexpr int kMaxFieldListEntries = 75;

// A number of a layout line for a byte of an entry: values outside 0-255 are
// held at the ends.
inline uint8_t LayoutByte(int32_t value) {
  return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

template <class Entry>
struct FieldList {
  uint8_t capacity = 0;        // entries allocated, at most 75
  uint8_t count = 0;           // entries in use
  std::vector<Entry> entries;  // capacity entries, value-initialised

  Entry& operator[](int n) { return entries[n - 1]; }  // n from 1 to count
  const Entry& operator[](int n) const { return entries[n - 1]; }
  // The entry added last; only when count > 0.
  Entry& Last() { return entries[count - 1]; }
};

// Shows "Veldnummer " + n + " buiten bereik." through the error report.
void ReportFieldNumberOutOfRange(int n);

// Allocates capacity value-initialised entries, count 0. A capacity above 75
// shows "Veldnummer <capacity> buiten bereik." and leaves no entries; the
// result tells which happened.
template <class Entry>
bool CreateFieldList(FieldList<Entry>& list, int capacity) {
  list = FieldList<Entry>{};
  if (capacity > kMaxFieldListEntries) {
    ReportFieldNumberOutOfRange(capacity);
    return false;
  }
  if (capacity < 0) capacity = 0;
  list.entries.resize(capacity);
  list.capacity = static_cast<uint8_t>(capacity);
  return true;
}

// Makes room for n entries (existing entries stay) and sets count to n.
template <class Entry>
void GrowFieldList(FieldList<Entry>& list, int n) {
  if (list.capacity < n) {
    list.entries.resize(n);
    list.capacity = static_cast<uint8_t>(n);
  }
  list.count = static_cast<uint8_t>(n);
}

// Adds one entry at the end: with 75 entries already, shows
// "Veldnummer 76 buiten bereik." and returns nullptr; otherwise returns the
// new, value-initialised entry (number count).
template <class Entry>
Entry* AddFieldListEntry(FieldList<Entry>& list) {
  if (list.count >= kMaxFieldListEntries) {
    ReportFieldNumberOutOfRange(list.count + 1);
    return nullptr;
  }
  GrowFieldList(list, list.count + 1);
  Entry& entry = list.Last();
  entry = Entry{};
  return &entry;
}

// Frees the entries: capacity and count 0.
template <class Entry>
void FreeFieldList(FieldList<Entry>& list) {
  list = FieldList<Entry>{};
}
