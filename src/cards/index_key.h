#pragma once
// The index key of a card: what the index layer asks for whenever it needs
// the key of record currentRecord (building an index, switching indexes).

struct Table;
struct ListLayout;

// Remembers where keys come from and installs IndexKeyOfCard as the key
// source of the index build. field 0 means: the first 30 columns of the list
// line of list; otherwise the text of that field of slot (0 or 6).
void SetIndexKeySource(Table& table, int field, int slot, const ListLayout& list);

// Sets currentKey to the key of record currentRecord of the remembered table:
// empty beyond the last record; otherwise the field text (trailing blanks
// dropped) or the list line, cut to 30, upper-cased, and one blank when it
// would be empty. keyValid := the record is not deleted.
void IndexKeyOfCard();

// Forgets the remembered source (for tests and the end of a session).
void ResetIndexKeySource();
