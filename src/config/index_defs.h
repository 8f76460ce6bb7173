#pragma once
// The indexes of a configuration: up to 10 definitions (sections 11 and 30 of
// a main configuration), the one that is current and open in mainIndex, the
// index file names, and switching between the indexes.

#include <cstdint>
#include <string>

class IndexCursor;
struct IndexFile;

inline constexpr int kMaxIndexes = 10;

struct IndexDef {
  uint8_t fieldNumber = 0;    // field in the main table, or in the formula table
  bool secondFlag = false;    // read from the line and kept; no effect
  bool formulaTable = false;  // the field is a formula field (slot 6)
};

extern int indexCount;                       // 0..10
extern IndexDef indexDefs[kMaxIndexes + 1];  // entries 1..indexCount
extern int currentIndex;                     // 1..indexCount
extern int startIndex;                       // made current at the end of reading
// The open index file of currentIndex (the file the main screen walks).
extern IndexFile mainIndex;

// Forgets every definition: no indexes, current and start index 1.
// Does not close mainIndex.
void ResetIndexDefs();

// Defines one index from a line "field,yes/no,yes/no" of a main configuration;
// with openIndexes, opens (or builds) it and makes it current. Result: the
// definition succeeded (an eleventh definition defines nothing and succeeds).
bool DefineIndex(const std::string& line, bool openIndexes);

// With openIndexes, a definition over a field of a big table whose index
// must be built leaves the build for BuildPendingIndexes, which the end of
// reading calls: those indexes are then built with one read of the table.
// Result: the index defined last is open (true when it was not pending).
bool BuildPendingIndexes();

// Opens the index currentIndex into mainIndex, building it from the table
// when it is missing or unusable and buildAllowed. Installs its key source.
// Result: the index is open.
bool OpenCurrentIndex(bool buildAllowed);
// Closes mainIndex (when open).
void CloseCurrentIndex();

// Full path of the index file of index i: the table path with the extension
// made from the field number (+75 for a formula field): IX5, I12, I78, 100.
std::string IndexFileName(int i);
// The name of index i's field (at most 10 characters), for menus.
std::string IndexName(int i);
// Key length of index i: 30 for a memo field, else the field width, at most 30.
// 0 when the field does not exist.
int IndexKeyLength(int i);

// Makes the next (forward) or previous usable index current, wrapping around,
// and keeps the current card (currentRecord) current in the new order: cursor
// (over mainIndex) is to find its key in that index.
void SwitchIndex(bool forward, IndexCursor& cursor);

// End of reading a main configuration: makes startIndex current (1 when it is
// out of range; index 1 when startIndex cannot be opened). When neither
// opens, the first other index that does is made current (none: index 1,
// closed). Result: startIndex or index 1 is open.
bool ChooseStartIndex();
