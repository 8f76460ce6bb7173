#pragma once
// The index key of a card: what the index layer asks for whenever it needs
// the key of a record (building an index, switching indexes).

#include <cstdint>
#include <string>

struct Table;
struct ListLayout;

// Remembers where keys come from and installs IndexKeyOfCard as the key
// source of the index build. field 0 means: the first 30 columns of the list
// line of list; otherwise the text of that field of slot (0 or 6).
void SetIndexKeySource(Table& table, int field, int slot, const ListLayout& list);

// Sets key to the key of record `record` of the remembered table: empty
// beyond the last record; otherwise the field text (trailing blanks
// dropped) or the list line, cut to 30, upper-cased, and one blank when it
// would be empty. keyValid := the record is not deleted.
void IndexKeyOfCard(int32_t record, std::string& key);

// Forgets the remembered source (for tests and the end of a session).
void ResetIndexKeySource();
