#pragma once
// The configuration reader: turns a main (".DEF") or user configuration file
// into the configuration state, opening (or creating) the table beside a main
// configuration and opening (or building) its indexes.

#include <string>

struct Table;

// The main table of the configuration (slot 0 of the card model).
extern Table mainTable;
// The full path of the main table (".DBF").
extern std::string tablePath;
// Increases with every ReadConfiguration, and once more when a user
// configuration goes on after its main one; the layout readers use it to tell
// the first layout header of a reading pass.
extern int readingPass;

// Reads one configuration file. name: isMain gives it the extension ".DEF".
// Result: the configuration can be used (a main one has a usable last index,
// a user one a usable section-2 file, and no line was rejected). A rejected
// line shows "Regel n van het configuratiebestand NAME is onjuist.".
bool ReadConfiguration(std::string& name, bool isMain, bool openIndexes);

// All configuration state to its defaults (program start, end of a session).
// Does not close the table or the index: CloseConfiguration does that first.
void ResetConfiguration();
